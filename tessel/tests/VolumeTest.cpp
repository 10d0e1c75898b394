#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tessel/FailureCodes.h"
#include <random>

#include "QueryFixture.h"
#include "SurfaceSets.h"
#include "tessel/TextFormat.h"
#include "tessel/Volumes.h"

using namespace TESSELLib;
using tessel_test::FixtureModel;
using tessel_test::GridModel;

namespace {

class VolumeTest : public tessel_test::QueryTest {};

// The lines of the report after the model summary.
std::vector<std::string> AfterSummary(std::vector<std::string> lines) {
    auto blank = std::find(lines.begin(), lines.end(), "");
    lines.erase(lines.begin(), blank == lines.end() ? blank : blank + 1);
    return lines;
}

TEST(PrismVolumes, SplitsThePrismAtTheDatum) {
    struct Case {
        double area, h1, h2, h3, total, above, below;
    };
    const Case cases[] = {
        {6.0, 1.0, 2.0, 3.0, 12.0, 12.0, 0.0},     // wholly above
        {6.0, -1.0, -2.0, -3.0, -12.0, 0.0, 12.0}, // wholly below
        {6.0, -1.0, 1.0, 1.0, 2.0, 2.5, 0.5},      // one vertex below
        {6.0, 1.0, -1.0, -1.0, -2.0, 0.5, 2.5},    // one vertex above
        {6.0, 0.0, 0.0, 3.0, 6.0, 6.0, 0.0},       // touching the datum
        {6.0, 0.0, -3.0, 0.0, -6.0, 0.0, 6.0},
        // Three different heights, worked by hand: levels {8, 1, 3} over datum 2 on a
        // plan area of 2. The datum cuts the edges from the vertex below (-1) at 1/7
        // of the way to the 6 and 1/2 of the way to the 1: the part below is a
        // pyramid of base 2 / 14 and mean depth 1/3, so below = 1/21 and above =
        // total + below = 85/21. The mirror swaps them. Each in two vertex orders.
        {2.0, 6.0, -1.0, 1.0, 4.0, 85.0 / 21.0, 1.0 / 21.0},
        {2.0, 1.0, 6.0, -1.0, 4.0, 85.0 / 21.0, 1.0 / 21.0},
        {2.0, -6.0, 1.0, -1.0, -4.0, 1.0 / 21.0, 85.0 / 21.0},
        {2.0, -1.0, -6.0, 1.0, -4.0, 1.0 / 21.0, 85.0 / 21.0},
    };
    for (const Case& c : cases) {
        PrismVolume v = PrismVolumes(c.area, c.h1, c.h2, c.h3);
        EXPECT_NEAR(v.total, c.total, 1e-12) << c.h1 << " " << c.h2 << " " << c.h3;
        EXPECT_NEAR(v.above, c.above, 1e-12) << c.h1 << " " << c.h2 << " " << c.h3;
        EXPECT_NEAR(v.below, c.below, 1e-12) << c.h1 << " " << c.h2 << " " << c.h3;
    }
}

TEST_F(VolumeTest, PlaneOverASquareGivesExactAreasAndVolumes) {
    std::string tri = Write("PLANE", GridModel(11, 11, 0.0, 0.0, 1.0, [](double x, double) { return x; }));
    // Above datum 4: the wedge 10 * 6 * 6 / 2; below: 10 * 4 * 4 / 2.
    EXPECT_NEAR(control.doCalcVolToDatum2(tri, 4.0), 100.0, 1e-9);
    EXPECT_EQ(AfterSummary(Report("PLANE")), (std::vector<std::string>{
                                                 "Visible Triangle Areas",
                                                 "-----------------------",
                                                 "Plan Area   : 100.000m\xB2",
                                                 "Slope Area  : 141.421m\xB2",
                                                 "",
                                                 "Visible Triangle Volumes to 4.000",
                                                 "----------------------------------",
                                                 "Below Volume: 80m\xB3",
                                                 "Above Volume: 180m\xB3",
                                                 "Total Volume: 100m\xB3",
                                             }));
    // Datum 0 has its own heading; the report is made afresh by each call.
    EXPECT_NEAR(control.doCalcVolToDatum2(tri, 0.0), 500.0, 1e-9);
    std::vector<std::string> lines = AfterSummary(Report("PLANE"));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[5], "Visible Triangle Volumes");
    EXPECT_EQ(lines[6], "------------------------");
    EXPECT_EQ(lines[7], "Below Volume: 0m\xB3");
}

TEST_F(VolumeTest, SampledSolidsComeWithinTheSamplingError) {
    const double a = 10.0, h = 6.0, r = 10.0;
    auto pyramid = [&](double x, double y) { return h * (1.0 - std::max(std::fabs(x), std::fabs(y)) / a); };
    auto hemisphere = [&](double x, double y) { return std::sqrt(std::max(0.0, r * r - x * x - y * y)); };
    struct Case {
        const char* name;
        std::function<double(double, double)> level;
        double exact, tolerance;
    };
    const Case cases[] = {
        {"PYRAMID", pyramid, 4.0 * a * a * h / 3.0, 0.005},
        {"DOME", hemisphere, 2.0 / 3.0 * std::numbers::pi * r * r * r, 0.01},
    };
    for (const Case& c : cases) {
        std::string tri = Write(c.name, GridModel(81, 81, -10.0, -10.0, 0.25, c.level));
        double volume = control.doCalcVolToDatum2(tri, 0.0);
        EXPECT_NEAR(volume, c.exact, c.exact * c.tolerance) << c.name;
    }
}

// Areas and volume of a model's visible triangles to a datum, worked independently
// in long double from coordinates taken relative to the first point of the model.
struct ExactSums {
    long double plan = 0, slope = 0, net = 0;
};
ExactSums ExactVolumes(const tessel_test::SurfaceModel& model, double datum) {
    const long double x0 = model.points.at(0).x, y0 = model.points.at(0).y;
    ExactSums sums;
    for (const TriangleRecord& t : model.triangles) {
        if (t.Has(kFlax) || t.Has(kFreed)) continue;
        long double x[3], y[3], z[3];
        const int32_t pents[3] = {t.pent1, t.pent2, t.pent3};
        for (int i = 0; i < 3; ++i) {
            const PointRecord& p = model.Point(pents[i]);
            x[i] = p.x - x0;
            y[i] = p.y - y0;
            z[i] = p.z;
        }
        long double ux = x[1] - x[0], uy = y[1] - y[0], vx = x[2] - x[0], vy = y[2] - y[0];
        long double uz = z[1] - z[0], vz = z[2] - z[0];
        long double twice = uy * vx - ux * vy; // clockwise: positive
        long double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz;
        sums.plan += twice / 2;
        sums.slope += std::sqrt(nx * nx + ny * ny + twice * twice) / 2;
        sums.net += twice / 2 * (z[0] + z[1] + z[2] - 3 * (long double)datum) / 3;
    }
    return sums;
}

// At survey coordinates (E 500,000, N 6,000,000) the areas and volumes match an
// exact computation: a small parabola-shaped surface of 0.09 m2 and a triangulated
// survey of 1,000 points; the report's areas agree to the last printed digit.
TEST_F(VolumeTest, SurveyCoordinatesKeepTheirPrecision) {
    constexpr double kE = 500000.0, kN = 6000000.0;
    Write("BOWL", GridModel(4, 4, kE, kN, 0.1, [&](double x, double y) {
              return 100.0 + (x - kE - 0.15) * (x - kE - 0.15) + (y - kN - 0.15) * (y - kN - 0.15);
          }));
    std::mt19937 random(11);
    std::uniform_real_distribution<double> along(0.0, 200.0);
    std::string dump = "VN5 Mass Triangulation Dump\r\n";
    for (int i = 0; i < 1000; ++i) {
        double dx = along(random), dy = along(random);
        dump += Text() << "\"P\"," << Fixed{kE + dx, 3} << ',' << Fixed{kN + dy, 3} << ','
                       << Fixed{50.0 + 0.05 * dx + 2.0 * std::sin(dy / 17.0), 3} << ',' << i + 1
                       << ",P,0,0\r\n";
    }
    tessel_test::WriteBytes(PathOf("SURVEY.SRT"), dump);
    Variant mode(int32_t{1});
    ASSERT_EQ(control.BatchTriangulate(PathOf("SURVEY.SRT"), mode), 1);
    for (const auto& [name, datum] : {std::pair{"BOWL", 99.5}, std::pair{"SURVEY", 45.0}}) {
        ExactSums exact = ExactVolumes(tessel_test::SurfaceModel::Load(PathOf(name)), datum);
        double volume = control.doCalcVolToDatum2(PathOf(name) + ".TRI", datum);
        EXPECT_NEAR(volume, static_cast<double>(exact.net), 1e-9 * std::fabs(static_cast<double>(exact.net)))
            << name;
        std::vector<std::string> report = AfterSummary(Report(name));
        ASSERT_GE(report.size(), 4u) << name;
        auto areaLine = [](const char* head, long double area) -> std::string {
            return Text() << head << Fixed{static_cast<double>(area), 3} << "m\xB2";
        };
        EXPECT_EQ(report[2], areaLine("Plan Area   : ", exact.plan)) << name;
        EXPECT_EQ(report[3], areaLine("Slope Area  : ", exact.slope)) << name;
    }
}

TEST_F(VolumeTest, HiddenAndFreedTrianglesAddNothing) {
    FixtureModel m = GridModel(3, 2, 0.0, 0.0, 1.0, [](double, double) { return 1.0; });
    m.triangles[0].Set(kFlax, true);
    m.triangles[3].Set(kFreed, true);
    std::string tri = Write("HIDDEN", m);
    EXPECT_NEAR(control.doCalcVolToDatum2(tri, 0.0), 1.0, 1e-12);
    EXPECT_EQ(AfterSummary(Report("HIDDEN"))[2], "Plan Area   : 1.000m\xB2");
}

TEST_F(VolumeTest, DatumLimit) {
    std::string tri = Write("LIMIT", GridModel(2, 2, 0.0, 0.0, 1.0, [](double, double) { return 0.0; }));
    EXPECT_NEAR(control.doCalcVolToDatum2(tri, -998.0), 998.0, 1e-9);
    for (double datum : {-998.5, -999.0}) {
        EXPECT_EQ(control.doCalcVolToDatum2(tri, datum), -999.0) << datum;
        EXPECT_EQ(AfterSummary(Report("LIMIT")), std::vector<std::string>{}) << "summary only";
    }
}

// A volume that cannot be computed is the failure value, never a volume of 0.
TEST_F(VolumeTest, UncomputableVolumeFails) {
    FixtureModel empty = GridModel(2, 2, 0.0, 0.0, 1.0, [](double, double) { return 5.0; });
    empty.triangles.clear();
    FixtureModel broken = GridModel(2, 2, 0.0, 0.0, 1.0, [](double, double) { return 5.0; });
    broken.triangles[1].pent3 = 40; // no such point
    for (const auto& [name, model] : {std::pair{"EMPTY", empty}, std::pair{"BROKEN", broken}}) {
        EXPECT_EQ(control.doCalcVolToDatum2(Write(name, model), 0.0), -999.0) << name;
        EXPECT_EQ(AfterSummary(Report(name)), std::vector<std::string>{}) << name;
    }
    EXPECT_EQ(control.doCalcVolToDatum2(PathOf("MISSING.TRI"), 0.0), -999.0);
    EXPECT_EQ(messages.back(), FailureText(kModelNotOpened));
}

TEST_F(VolumeTest, VolumeToDatum3DoesNothing) {
    std::string tri = Write("THREE", GridModel(2, 2, 0.0, 0.0, 1.0, [](double, double) { return 5.0; }));
    std::string before = tessel_test::ReadBytes(PathOf("THREE.RPT"));
    EXPECT_EQ(control.doCalcVolToDatum3(tri, 1.0, "title"), 0.0);
    EXPECT_EQ(tessel_test::ReadBytes(PathOf("THREE.RPT")), before);
}

} // namespace
