// Difference (ISO) models through the control: two surfaces triangulated from
// dumps, their difference model built, triangulated, cleaned and measured.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "QueryFixture.h"
#include "SurfaceSets.h"
#include "tessel/FailureCodes.h"

using namespace TESSELLib;

namespace {

class DifferenceTest : public tessel_test::QueryTest {
protected:
    // Triangulates an n x n grid of points `step` apart with the levels given as
    // model `name`; returns its triangle file.
    std::string Surface(const std::string& name, int n, double step,
                        const std::function<double(double, double)>& level, double jitter = 0.0) {
        std::string dump = "T\r\n";
        int number = 0;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                // A small shift off the grid for the second surface, so that the two
                // triangulations differ.
                const double x = i * step + (i > 0 && i + 1 < n ? jitter * ((j % 3) - 1) : 0.0);
                const double y = j * step + (j > 0 && j + 1 < n ? jitter * ((i % 3) - 1) : 0.0);
                char line[96];
                std::snprintf(line, sizeof line, "\"G\",%.6f,%.6f,%.6f,%d,P,0,0\r\n", x, y, level(x, y),
                              ++number);
                dump += line;
            }
        tessel_test::WriteBytes(PathOf(name + ".SRT"), dump);
        Variant silent(int32_t{2});
        EXPECT_EQ(control.BatchTriangulate(PathOf(name + ".SRT"), silent), 1);
        return PathOf(name + ".TRI");
    }
    // Builds, triangulates and cleans the difference model, and returns its net
    // volume to datum 0 (surface 1 above surface 2 counts positive).
    double DifferenceVolume(const std::string& one, const std::string& two) {
        Variant none;
        EXPECT_EQ(control.GenISOModel(one, two, PathOf("ISO"), none), 1)
            << (messages.empty() ? "" : messages.back());
        Variant difference(int32_t{3});
        EXPECT_EQ(control.BatchTriangulate(PathOf("ISO.TRI"), difference), 1);
        EXPECT_EQ(control.CleanISOModel(PathOf("ISO.TRI")), 1);
        return control.doCalcVolToDatum2(PathOf("ISO.TRI"), 0.0);
    }
    std::string Files(const std::string& name) {
        std::string bytes;
        for (const char* extension : {".BXY", ".FTR", ".TRI", ".FRA"})
            bytes += tessel_test::ReadBytes(PathOf(name + extension));
        return bytes;
    }
};

// Two identical surfaces have no volume between them, and computing it leaves both
// as they were.
TEST_F(DifferenceTest, IdenticalSurfacesHaveNoVolumeAndStayAsTheyWere) {
    auto level = [](double x, double y) { return 10 + 0.1 * x - 0.05 * y; };
    const std::string one = Surface("ONE", 6, 2.0, level), two = Surface("TWO", 6, 2.0, level);
    const std::string before = Files("ONE") + Files("TWO");
    EXPECT_NEAR(DifferenceVolume(one, two), 0.0, 1e-9);
    EXPECT_EQ(Files("ONE") + Files("TWO"), before);
}

// Level 1 against level 0 over one square: the volume equals the area, and with
// the surfaces the other way round it is the same below.
TEST_F(DifferenceTest, OneMetreOverASquareGivesItsArea) {
    const std::string high = Surface("HIGH", 5, 2.5, [](double, double) { return 1.0; });
    const std::string low = Surface(
        "LOW", 5, 2.5, [](double, double) { return 0.0; }, 0.3);
    EXPECT_NEAR(DifferenceVolume(high, low), 100.0, 1e-6);
    EXPECT_NEAR(DifferenceVolume(low, high), -100.0, 1e-6);
}

// A plane against a paraboloid over a square: the difference model's volume agrees
// with the analytic volume within the sampling error, and with the difference of
// the two volumes to a datum.
TEST_F(DifferenceTest, VolumeBetweenAPlaneAndAParaboloid) {
    auto plane = [](double x, double y) { return 5.0 + 0.02 * x + 0.01 * y; };
    auto bowl = [](double x, double y) { return 2.0 + 0.004 * ((x - 20) * (x - 20) + (y - 20) * (y - 20)); };
    const std::string one = Surface("PLANE", 21, 2.0, plane), two = Surface("BOWL", 21, 2.0, bowl, 0.2);
    // Over 0..40 x 0..40, integrated exactly.
    const double side = 40.0;
    const double planeVolume =
        side * side * 5.0 + 0.02 * side * side * side / 2 + 0.01 * side * side * side / 2;
    const double bowlVolume = side * side * 2.0 + 0.004 * 2 * side * (2 * std::pow(20.0, 3) / 3);
    const double analytic = planeVolume - bowlVolume;
    const double iso = DifferenceVolume(one, two);
    // Linear interpolation of the bowl over triangles with legs of 2 m overestimates
    // it by 0.004 * (4 + 4 + 8) / 12 per square metre on average (about 8.5 m3 over
    // the square); the difference model's own triangles, made of both surfaces'
    // points, differ from either, so half as much again is allowed.
    const double samplingError = 1.5 * 1600 * 0.004 * 16 / 12;
    EXPECT_NEAR(iso, analytic, samplingError);
    const double toDatum = control.doCalcVolToDatum2(one, 0.0) - control.doCalcVolToDatum2(two, 0.0);
    EXPECT_NEAR(iso, toDatum, samplingError);
    EXPECT_LT(iso, analytic) << "the bowl's triangles lie above it";
}

// The difference points of the first difference string (feature 1), in link order.
std::vector<PointRecord> FirstString(const std::string& base) {
    const auto features = tessel_test::ReadRecords<FeatureRecord>(base + ".FTR");
    const auto points = tessel_test::ReadRecords<PointRecord>(base + ".BXY");
    std::vector<PointRecord> string;
    if (features.empty()) return string;
    for (int32_t p = features[0].Start; p > 0 && string.size() <= points.size();) {
        string.push_back(points[size_t(p - 1)]);
        p = points[size_t(p - 1)].scent;
        if (p == features[0].Start) break;
    }
    EXPECT_EQ(features[0].Num, static_cast<int32_t>(string.size()));
    return string;
}

// Breaklines of surface 2 carried over a flat surface 1 (a grid of 2 m cells cut
// along their rising diagonals): an open one crossing two cells and a half gives
// its ends and one point per edge crossed; a closed one round a cell gives one
// closed difference string. Every difference point lies at surface 1 minus the
// breakline's level.
TEST_F(DifferenceTest, BreaklinesBecomeDifferenceStrings) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> corners;
        bool closed;
        std::vector<double> xs; // of the difference points, in order
    };
    const Case cases[] = {
        {"open", {{1.5, 3}, {5.5, 3}}, false, {1.5, 2, 3, 4, 5, 5.5}},
        {"closed", {{2.4, 2.2}, {3.8, 2.2}, {3.8, 3.6}, {2.4, 3.6}}, true, {}},
    };
    const std::string one =
        Write("ONE", tessel_test::GridModel(5, 5, 0, 0, 2, [](double, double) { return 0.0; }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tessel_test::FixtureModel two =
            tessel_test::GridModel(5, 5, 0, 0, 2, [](double, double) { return 3.0; });
        std::vector<int32_t> string;
        for (auto [x, y] : c.corners) string.push_back(two.AddPoint(x, y, 10.0));
        two.AddString("E", string, true);
        if (c.closed) {
            two.points[size_t(string.back() - 1)].scent = string.front();
            two.points[size_t(string.back() - 1)].Set(kBseg, true);
        }
        Variant none;
        ASSERT_EQ(control.GenISOModel(one, Write("TWO", two), PathOf("ISO"), none), 1);
        const std::vector<PointRecord> carried = FirstString(PathOf("ISO"));
        ASSERT_GE(carried.size(), c.corners.size());
        for (const PointRecord& p : carried) EXPECT_EQ(p.z, -10.0);
        if (!c.closed) {
            std::vector<double> xs;
            for (const PointRecord& p : carried) xs.push_back(p.x);
            EXPECT_EQ(xs, c.xs);
            EXPECT_EQ(carried.back().scent, 0);
        } else {
            // Round the middle of the cell (2..4 x 2..4): the four corners and the
            // cell's diagonal crossed twice.
            EXPECT_EQ(carried.size(), 6u);
            const auto features = tessel_test::ReadRecords<FeatureRecord>(PathOf("ISO.FTR"));
            EXPECT_EQ(carried.back().scent, features[0].Start) << "closed";
        }
    }
}

// A breakline of surface 1 across a hidden cell of surface 2 gives difference points
// only over surface 2's visible ground, one difference string per visible stretch,
// each ending or starting where it crosses into or out of the hidden cell.
TEST_F(DifferenceTest, HiddenGroundSplitsACarriedString) {
    tessel_test::FixtureModel one = tessel_test::GridModel(5, 5, 0, 0, 2, [](double, double) { return 0.0; });
    one.AddString("E", {one.AddPoint(0.5, 3, 10.0), one.AddPoint(7.5, 3, 10.0)}, true);
    tessel_test::FixtureModel two = tessel_test::GridModel(5, 5, 0, 0, 2, [](double, double) { return 4.0; });
    for (int t : {2, 3}) two.triangles[size_t(8 + t)].Set(kFlax, true); // the cell 2..4 x 2..4
    Variant none;
    ASSERT_EQ(control.GenISOModel(Write("ONE", one), Write("TWO", two), PathOf("ISO"), none), 1);
    const auto features = tessel_test::ReadRecords<FeatureRecord>(PathOf("ISO.FTR"));
    const auto points = tessel_test::ReadRecords<PointRecord>(PathOf("ISO.BXY"));
    std::vector<std::vector<double>> stretches;
    for (const FeatureRecord& f : features) {
        if (f.Name() != "E") continue;
        stretches.emplace_back();
        for (int32_t p = f.Start; p != 0; p = points[size_t(p - 1)].scent) {
            stretches.back().push_back(points[size_t(p - 1)].x);
            EXPECT_EQ(points[size_t(p - 1)].z, 6.0) << "the breakline of surface 1 minus surface 2";
        }
    }
    EXPECT_EQ(stretches, (std::vector<std::vector<double>>{{0.5, 1, 2}, {4, 5, 6, 7, 7.5}}));
}

// A surface that cannot be opened fails the merge with the message of its turn.
TEST_F(DifferenceTest, AMissingSurfaceIsNamedByItsTurn) {
    const std::string one = Surface("ONE", 3, 1.0, [](double, double) { return 1.0; });
    Variant none;
    EXPECT_EQ(control.GenISOModel(one, PathOf("NONE.TRI"), PathOf("ISO"), none), -1);
    EXPECT_EQ(messages.back(), "#Bounty 2 err");
    EXPECT_EQ(control.GenISOModel(PathOf("NONE.TRI"), one, PathOf("ISO"), none), -1);
    EXPECT_EQ(messages.back(), "#Bounty 1 err");
}

// A point of surface 2 whose position is no number (a file edited outside the
// control): the merge fails, at the latest when surface 2 is current and the points
// of surface 1 around it cannot be placed, instead of reaching past its tables.
TEST_F(DifferenceTest, APointWithNoPositionFailsTheMerge) {
    const std::string one = Surface("ONE", 4, 1.0, [](double, double) { return 1.0; });
    const std::string two = Surface("TWO", 4, 1.0, [](double, double) { return 0.0; });
    std::string points = tessel_test::ReadBytes(PathOf("TWO.BXY"));
    const double noNumber = std::nan("");
    std::memcpy(&points[5 * 56 + 8], &noNumber, sizeof noNumber); // point 6's x
    tessel_test::WriteBytes(PathOf("TWO.BXY"), points);
    Variant none;
    EXPECT_EQ(control.GenISOModel(one, two, PathOf("ISO"), none), -1);
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[messages.size() - 2], "Err : " + std::to_string(kSurface1OntoSurface2Failed));
    EXPECT_EQ(messages.back(), "#TwoTri err");
}

// The difference model's report holds, in turn, each surface's summary, feature
// report and duplicate report (of the marked working copy, whose boundary points
// double the corners), then the difference model's summary and feature report; in
// debug mode each surface's point and triangle dumps as well.
TEST_F(DifferenceTest, TheReportHoldsEachSurfacesReportsThenTheDifferenceModels) {
    const std::string one = Surface("ONE", 3, 2.0, [](double, double) { return 1.0; });
    // Surface 2 holds a point twice: its duplicate report names the ring.
    tessel_test::WriteBytes(PathOf("TWO.SRT"), "T\r\n\"G\",0,0,0,1,P,0,0\r\n\"G\",4,0,0,2,P,0,0\r\n"
                                               "\"G\",4,4,0,3,P,0,0\r\n\"G\",0,4,0,4,P,0,0\r\n"
                                               "\"G\",4,4,0,5,P,0,0\r\n");
    Variant silent(int32_t{2}), none, on(int32_t{1}), off(int32_t{0});
    ASSERT_EQ(control.BatchTriangulate(PathOf("TWO.SRT"), silent), 1);
    auto position = [](const std::vector<std::string>& lines, const std::string& text, size_t from) {
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return i;
        return lines.size();
    };
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "debug" : "plain");
        control.SetSetting(1, debug ? on : off);
        ASSERT_EQ(control.GenISOModel(one, PathOf("TWO.TRI"), PathOf("ISO"), none), 1);
        const std::vector<std::string> report = Report("ISO");
        std::vector<std::string> expected = {"dtm1 report",
                                             "Model Summary",
                                             "opt1",
                                             "nfeat=1",
                                             "dtm2 report",
                                             "Model Summary",
                                             "opt2",
                                             "nfeat=1",
                                             "5 is used as agent for duplicate points",
                                             "    3 <G> 4.000 4.000 0.000",
                                             "dtm3 report",
                                             "Model Summary",
                                             "nfeat="};
        if (debug) // each surface's point dump (then its triangles) after its feature report
            for (long at : {8, 4}) expected.insert(expected.begin() + at, "Finished (with err0)");
        size_t at = 0;
        for (const std::string& text : expected) {
            at = position(report, text, at);
            ASSERT_LT(at, report.size()) << "missing in turn: " << text;
        }
    }
    control.SetSetting(1, off);
}

// In debug mode, answering No at a step's message ends the merge there with
// success; the difference model's points are written only at the end.
TEST_F(DifferenceTest, AnsweringNoAtAStepEndsTheMerge) {
    const std::string one = Surface("ONE", 3, 2.0, [](double, double) { return 1.0; });
    const std::string two = Surface(
        "TWO", 3, 2.0, [](double, double) { return 0.0; }, 0.2);
    Variant none, on(int32_t{1}), off(int32_t{0});
    control.SetSetting(1, on);
    const char* stops[] = {"ABout to twotri",
                           "\n!Files12 Reopened!\n\n",
                           "\n!Files3 Opened!\n\n",
                           "\n!triangulation 1 opened!\n\n",
                           "\n!Features Traced!\n\n",
                           "\n!Duplicate Pnts Report Done!\n\n",
                           "\n!features2 with triangulation1 done!\n\n",
                           "\n!triangulation 2 opened!\n\n",
                           "\n!features1 with triangulation2 done!\n\n"};
    for (const char* stop : stops) {
        SCOPED_TRACE(stop);
        std::remove(PathOf("ISO.BXY").c_str());
        messages.clear();
        control.SetMessageBox([&](const std::string& text) {
            messages.push_back(text);
            return text != stop;
        });
        EXPECT_EQ(control.GenISOModel(one, two, PathOf("ISO"), none), 1);
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), stop);
        EXPECT_TRUE(tessel_test::ReadRecords<PointRecord>(PathOf("ISO.BXY")).empty());
        // Both surfaces are left as they were, their files closed and usable.
        EXPECT_GT(control.doCalcVolToDatum2(one, 0.0), 0.0);
    }
    control.SetMessageBox([&](const std::string& text) {
        messages.push_back(text);
        return true;
    });
    EXPECT_EQ(control.GenISOModel(one, two, PathOf("ISO"), none), 1);
    EXPECT_FALSE(tessel_test::ReadRecords<PointRecord>(PathOf("ISO.BXY")).empty());
    control.SetSetting(1, off);
}

} // namespace
