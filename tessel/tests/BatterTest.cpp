// The batter definition file and the facets hung off its string.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

#include "QueryFixture.h"
#include "TesselFixtures.h"
#include "tessel/BatterFile.h"
#include "tessel/BatterIntercept.h"
#include "tessel/FailureCodes.h"
#include "tessel/ModelFileSet.h"
#include "tessel/ModelFiles.h"
#include "tessel/ModelState.h"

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

// Batter intercepts through the control: the string written as a batter file, the
// toe read back from the report's "generated pt" lines.
namespace {

using tessel_test::GridModel;

struct Toe {
    std::vector<BatterPoint> points;
};

class BatterInterceptTest : public tessel_test::QueryTest {
protected:
    // A flat or sloping ground of 11 x 11 points, one metre apart.
    std::string Ground(const std::function<double(double, double)>& level) {
        return Write("GROUND", GridModel(11, 11, 0, 0, 1, level));
    }
    std::string Bdf(const std::vector<BatterPoint>& string) {
        std::string text;
        for (const BatterPoint& p : string)
            text += std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + "\r\n";
        tessel_test::WriteBytes(PathOf("S.BDF"), text);
        return PathOf("S.BDF");
    }
    // The lines of the report that begin with `prefix`, as points.
    std::vector<BatterPoint> Points(const std::string& prefix) {
        std::vector<BatterPoint> points;
        for (const std::string& line : Report("GROUND")) {
            if (line.rfind(prefix, 0) != 0) continue;
            BatterPoint p;
            const size_t at = line.find("x=");
            EXPECT_EQ(std::sscanf(line.c_str() + at, "x=%lf y=%lf z=%lf", &p.x, &p.y, &p.z), 3) << line;
            points.push_back(p);
        }
        return points;
    }
    bool ReportHas(const std::string& text) {
        for (const std::string& line : Report("GROUND"))
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

// A two-point string at level 1 running north over flat ground: at level 0 it is
// fill and its toe lies 2 m to the right at grade -0.5; at level 2 it is cut and the
// toe lies 2 m to the right at grade +0.5. The toe runs from the start foot to the
// end foot along the facet's meeting with the ground.
TEST_F(BatterInterceptTest, AStraightStringGetsItsToeTwoMetresToTheRight) {
    for (double ground : {0.0, 2.0}) {
        SCOPED_TRACE(ground);
        const std::string model = Ground([ground](double, double) { return ground; });
        ASSERT_EQ(control.doCalcBatterIntercept(model, Bdf({{5, 2, 1}, {5, 8, 1}}), 0.5, -0.5, 0), 1)
            << (messages.empty() ? "" : messages.back());
        EXPECT_TRUE(ReportHas(ground == 0.0 ? "facet 1 cf=1 g=-0.500000" : "facet 1 cf=-1 g=0.500000"));
        const std::vector<BatterPoint> toe = Points("generated pt");
        ASSERT_GE(toe.size(), 2u);
        EXPECT_NEAR(toe.front().y, 2.0, 1e-6);
        EXPECT_NEAR(toe.back().y, 8.0, 1e-6);
        for (size_t i = 0; i < toe.size(); ++i) {
            EXPECT_NEAR(toe[i].x, 7.0, 1e-6) << i;
            EXPECT_NEAR(toe[i].z, ground, 1e-6) << i;
            if (i > 0) {
                EXPECT_GE(toe[i].y, toe[i - 1].y - 1e-9) << i;
            }
        }
        EXPECT_EQ(Points("given point").size(), 2u);
    }
}

// Over ground rising north (level y / 2) a string at level 2 goes from fill into
// cut: a given point is inserted where the ground is at its level, and the two
// facets have their own kinds.
TEST_F(BatterInterceptTest, AStringFromFillIntoCutIsSplitWhereItMeetsTheGround) {
    const std::string model = Ground([](double, double y) { return y / 2; });
    ASSERT_EQ(control.doCalcBatterIntercept(model, Bdf({{5, 1, 2}, {5, 7, 2}}), 0.5, -0.5, 0), 1)
        << ::testing::PrintToString(Report("GROUND"));
    const std::vector<BatterPoint> given = Points("given point");
    ASSERT_EQ(given.size(), 3u);
    EXPECT_NEAR(given[1].x, 5.0, 1e-6);
    EXPECT_NEAR(given[1].y, 4.0, 1e-6);
    EXPECT_NEAR(given[1].z, 2.0, 1e-6);
    EXPECT_TRUE(ReportHas("facet 1 cf=1 g=-0.500000"));
    EXPECT_TRUE(ReportHas("facet 2 cf=-1 g=0.500000"));
}

// A closed square over rolling ground, round corners: where the string passes from
// cut into fill the toe comes back to the string, bending on the way. The toe
// follows the ground point by point (no step longer than the triangles' edges)
// instead of cutting straight across once its end lies behind the edge it would
// leave by, and closes where it began.
TEST_F(BatterInterceptTest, AToeFollowsTheGroundWhereItBends) {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> across(0.0, 40.0);
    std::string dump = "T\r\n";
    for (int i = 1; i <= 400; ++i) {
        const double x = across(random), y = across(random);
        char line[96];
        std::snprintf(line, sizeof line, "\"G\",%.3f,%.3f,%.3f,%d,P,0,0\r\n", x, y,
                      5 + 0.1 * x + 2 * std::sin(y / 6), i);
        dump += line;
    }
    tessel_test::WriteBytes(PathOf("GROUND.SRT"), dump);
    Variant silent(int32_t{2});
    ASSERT_EQ(control.BatchTriangulate(PathOf("GROUND.SRT"), silent), 1);
    const std::string model = PathOf("GROUND.TRI");
    ASSERT_EQ(control.doCalcBatterIntercept(model, Bdf({{10, 10, 7}, {25, 10, 8}, {25, 25, 6}, {10, 25, 5}}),
                                            0.5, -0.5, 7),
              1)
        << ::testing::PrintToString(Report("GROUND"));
    EXPECT_GT(Points("given point").size(), 4u) << "cut/fill crossings";
    const std::vector<BatterPoint> toe = Points("generated pt");
    ASSERT_GT(toe.size(), 20u);
    for (size_t i = 1; i < toe.size(); ++i)
        EXPECT_LE(std::hypot(toe[i].x - toe[i - 1].x, toe[i].y - toe[i - 1].y), 5.0) << i;
    EXPECT_EQ(toe.front().x, toe.back().x);
    EXPECT_EQ(toe.front().y, toe.back().y);
}

// A closed square turning left (convex corners for batters to the right) with round
// corners at 20 degrees: each corner of 90 degrees gets trunc(90 / 20) + 1 = 5 thin
// facets; the toe keeps 2 m from the string all round.
TEST_F(BatterInterceptTest, RoundCornersOfASquareGetFiveFanFacetsEach) {
    const std::string model = Ground([](double, double) { return 0.0; });
    ModelState& m = Model();
    ASSERT_TRUE(OpenModel(m, ModelFileSet(model)));
    BatterOptions options{0.5, -0.5, true, true, 0.3490658503988659};
    BatterRun run;
    std::string reason;
    ASSERT_TRUE(ComputeBatter(m, {{3, 3, 1}, {7, 3, 1}, {7, 7, 1}, {3, 7, 1}}, options, run, reason))
        << reason;
    CloseModelFiles(m);
    EXPECT_EQ(run.fans, (std::vector<int>{5, 5, 5, 5}));
    ASSERT_GT(run.generated.size(), 8u);
    for (const BatterPoint& p : run.generated) {
        // The distance from the square 3..7 x 3..7.
        const double dx = std::max({3.0 - p.x, 0.0, p.x - 7.0}), dy = std::max({3.0 - p.y, 0.0, p.y - 7.0});
        EXPECT_NEAR(std::hypot(dx, dy), 2.0, 0.05) << p.x << " " << p.y;
        EXPECT_NEAR(p.z, 0.0, 1e-9);
    }
}

// Without round corners the two facets of a corner share one foot on the line where
// their planes meet.
TEST_F(BatterInterceptTest, SquareCornersShareOneFootOnBothPlanes) {
    const std::string model = Ground([](double, double) { return 0.0; });
    ModelState& m = Model();
    ASSERT_TRUE(OpenModel(m, ModelFileSet(model)));
    BatterRun run;
    std::string reason;
    ASSERT_TRUE(
        ComputeBatter(m, {{3, 3, 1}, {7, 3, 1}, {7, 7, 1}}, {0.5, -0.5, false, false, 0.0}, run, reason))
        << reason;
    CloseModelFiles(m);
    ASSERT_EQ(run.facets.size(), 2u);
    const BatterPoint foot = run.facets[0].f2;
    EXPECT_EQ(foot.x, run.facets[1].f1.x);
    EXPECT_EQ(foot.y, run.facets[1].f1.y);
    for (const BatterFacet& f : run.facets)
        EXPECT_NEAR(f.l * foot.x + f.m * foot.y + f.n * foot.z, f.p, 1e-9);
    EXPECT_NEAR(foot.x, 9.0, 1e-6);
    EXPECT_NEAR(foot.y, 1.0, 1e-6);
    EXPECT_TRUE(run.fans.empty());
}

// Failures name what is wrong in the report and fail with their code: a damaged
// file or a grade of 0 with 166, a toe beyond the model with 167.
TEST_F(BatterInterceptTest, RefusalsAndFailuresNameTheirCause) {
    const std::string model = Ground([](double, double) { return 0.0; });
    struct Case {
        const char* what;
        std::string bdf;
        double cut, fill;
        FailureCode code;
        std::string reportLine;
    };
    const Case cases[] = {
        {"non-numeric field", "5,2,1\n5,x,1\n", 0.5, -0.5, kBatterStringUnreadable,
         "error. " + PathOf("S.BDF") + " line 2: holds no x, y and z separated by commas"},
        {"grade 0", "5,2,1\n5,8,1\n", 0.5, 0.0, kBatterStringUnreadable,
         "error. a batter grade of 0 (cut 0.500000, fill 0.000000)"},
        {"toe beyond the model", "9.5,2,1\n9.5,8,1\n", 0.5, -0.5, kBatterFailed,
         "error. foot of batter not found from x=9.500000 y=2.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        tessel_test::WriteBytes(PathOf("S.BDF"), c.bdf);
        EXPECT_EQ(control.doCalcBatterIntercept(model, PathOf("S.BDF"), c.cut, c.fill, 0), 0);
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), FailureText(c.code));
        EXPECT_TRUE(ReportHas(c.reportLine)) << c.reportLine;
    }
}

// A string lying on the ground has no cut or fill along its top: its facet is taken
// as fill and the report says so, with where it lies.
TEST_F(BatterInterceptTest, AFacetWithNoGroundAlongItsTopIsReported) {
    const std::string model = Ground([](double, double) { return 0.0; });
    ASSERT_EQ(control.doCalcBatterIntercept(model, Bdf({{5, 2, 0}, {5, 8, 0}}), 0.5, -0.5, 0), 1);
    EXPECT_TRUE(ReportHas("facet 1 has no ground along its top from x=5.000000 y=2.000000 to x=5.000000 "
                          "y=8.000000: taken as fill"));
    EXPECT_TRUE(ReportHas("facet 1 cf=1 g=-0.500000"));
}

} // namespace
