// Runs that used to fail, hang or pass nonsense as a result: a direction set with a
// distance-only line, non-finite corrections, a network without redundancy, decimals
// beyond any int, names missing from the provisional list; and the library's exports.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "NetadjTestSupport.h"
#include "netadj/NetadjTexts.h"

namespace Netadj {
namespace {

using namespace Testing;

constexpr double kGonPerRadian = 200 / 3.14159265358979323846;

struct Xy {
    const char* name;
    double e, n;
};

// Station S at (1000, 1000) sees T1-T6 with directions; T7 lies 20 m beyond the
// provisional S so that its line fixes S's position along that side too.
const Xy kStation = {"S", 1000.0, 1000.0};
const Xy kTargets[] = {{"T1", 1000, 1200}, {"T2", 1180, 1090}, {"T3", 1190, 880},
                       {"T4", 1010, 790},  {"T5", 830, 880},   {"T6", 820, 1110}};
const Xy kDistanceOnly = {"T7", 1120, 1160};

double Bearing(const Xy& from, const Xy& to) {
    double b = std::atan2(to.e - from.e, to.n - from.n) * kGonPerRadian;
    return b < 0 ? b + 400 : b;
}

// "SATS<set> target" with a zenith distance and a slope distance and no direction.
std::string DistanceOnlyLine(const std::string& target, double distance, int set) {
    return "SATS" + std::to_string(set) + " " + Column(target, 9) + std::string(18, ' ') + "100.0000 " +
           Zeros(distance, 9, 4) + " 1.500";
}

// One set-up with six directions and a zenith-and-distance line to a seventh point,
// in the same set as the directions (set 1) or in a set of its own (set 2).
std::string MixedSetFile(int distanceOnlySet) {
    std::vector<std::string> known, provisional = {PlanPointLine("S", 1000.04, 999.97)};
    std::vector<std::string> lines = {"NET", PlanHeader(), SetUpLine("S")};
    for (const Xy& t : kTargets) {
        known.push_back(PlanPointLine(t.name, t.n, t.e));
        provisional.push_back(PlanPointLine(t.name, t.n, t.e));
        lines.push_back(DirectionLine(t.name, Bearing(kStation, t)));
    }
    known.push_back(PlanPointLine(kDistanceOnly.name, kDistanceOnly.n, kDistanceOnly.e));
    provisional.push_back(PlanPointLine(kDistanceOnly.name, kDistanceOnly.n, kDistanceOnly.e));
    const double distance = std::hypot(kDistanceOnly.e - kStation.e, kDistanceOnly.n - kStation.n);
    lines.push_back(DistanceOnlyLine(kDistanceOnly.name, distance, distanceOnlySet));
    return PlanFile(known, provisional, lines);
}

const Point& PointNamed(const std::vector<Point>& points, const std::string& name) {
    for (const Point& p : points) {
        if (p.name == name) return p;
    }
    throw std::runtime_error("no point " + name);
}

TEST(NetadjMixedSet, DistanceOnlyLineInADirectionSetAdjustsLikeASetOfItsOwn) {
    WorkFolder work;
    RecordedRun mixed = RunAdjustment(RequestFor(work, work.Write("mixed.txt", MixedSetFile(1)), 2));
    ASSERT_EQ(mixed.outcome.result, 0) << mixed.progress;
    ASSERT_TRUE(mixed.outcome.converged) << mixed.progress;
    EXPECT_TRUE(mixed.messages.empty());
    RecordedRun apart = RunAdjustment(RequestFor(work, work.Write("apart.txt", MixedSetFile(2)), 2));
    ASSERT_TRUE(apart.outcome.converged) << apart.progress;
    const Point& s = PointNamed(mixed.points, "S");
    EXPECT_NEAR(s.e, PointNamed(apart.points, "S").e, 1e-9);
    EXPECT_NEAR(s.n, PointNamed(apart.points, "S").n, 1e-9);
    EXPECT_NEAR(s.e, kStation.e, 1e-3); // directions to 0.0001 gon
    EXPECT_NEAR(s.n, kStation.n, 1e-3);
}

// A fixed bearing ("GYRO") in the set-up of a direction set couples only its pair too.
TEST(NetadjMixedSet, FixedBearingInADirectionSetAdjusts) {
    std::vector<std::string> known, provisional = {PlanPointLine("S", 1000.04, 999.97)};
    std::vector<std::string> lines = {"NET", PlanHeader(), SetUpLine("S")};
    for (const Xy& t : kTargets) {
        known.push_back(PlanPointLine(t.name, t.n, t.e));
        provisional.push_back(PlanPointLine(t.name, t.n, t.e));
        lines.push_back(DirectionLine(t.name, Bearing(kStation, t)));
    }
    provisional.push_back(PlanPointLine(kDistanceOnly.name, kDistanceOnly.n, kDistanceOnly.e));
    known.push_back(PlanPointLine(kDistanceOnly.name, kDistanceOnly.n, kDistanceOnly.e));
    lines.push_back("GYRO  " + Column(kDistanceOnly.name, 9) + std::string(9, ' ') +
                    Zeros(Bearing(kStation, kDistanceOnly), 8, 4));
    WorkFolder work;
    RecordedRun run =
        RunAdjustment(RequestFor(work, work.Write("gyro.txt", PlanFile(known, provisional, lines)), 2));
    ASSERT_EQ(run.outcome.result, 0) << run.progress;
    ASSERT_TRUE(run.outcome.converged) << run.progress;
    EXPECT_NEAR(PointNamed(run.points, "S").e, kStation.e, 1e-3); // directions to 0.0001 gon
    EXPECT_NEAR(PointNamed(run.points, "S").n, kStation.n, 1e-3);
}

// Two fixed points 100 m apart and one point 30 m from each: no redundancy (sigma
// zero 0, so every iteration "converges") and no solution (the corrections never
// shrink, so every convergence asks for a rebuild).
std::string WithoutRedundancyFile() {
    return PlanFile(
        {PlanPointLine("A", 1000, 1000), PlanPointLine("B", 1000, 1100)},
        {PlanPointLine("A", 1000, 1000), PlanPointLine("B", 1000, 1100), PlanPointLine("P", 1010, 1050)},
        {"&_SE Slope Distance (mm): 1", "&_SE Slope Distance (ppm): 0", "NET", PlanHeader(), SetUpLine("A"),
         DistanceOnlyLine("P", 30, 1), "NET", PlanHeader(), SetUpLine("B"), DistanceOnlyLine("P", 30, 1)});
}

// Grid code 3 with an ellipsoid that has no axis: the grid corrections are not
// finite numbers, and neither are the corrections of the adjustment.
std::string NoEarthRadiusFile() {
    const std::vector<std::string> known = {PlanPointLine("1", 1000, 1000), PlanPointLine("2", 1000, 1300)};
    std::vector<std::string> provisional = known;
    provisional.push_back(PlanPointLine("3", 1180, 1150));
    return PlanFile(known, provisional,
                    {"&_Coordinate System: UTM", "&_Ellipsoid: NONE", "NET", PlanHeader(), SetUpLine("1"),
                     DirectionLine("2", 100.0, 300.0), DirectionLine("3", 44.2284, 234.3081), "NET",
                     PlanHeader(), SetUpLine("2"), DirectionLine("1", 300.0, 300.0),
                     DirectionLine("3", 355.7716, 234.3081)});
}

TEST(NetadjRunEnd, RunsThatCannotConvergeStopWithAMessageAndNoCoordinates) {
    const struct {
        const char* what;
        std::string content;
        std::string progressHas;
        int iterations;
    } cases[] = {
        {"no redundancy and no solution", WithoutRedundancyFile(), Texts::kIterationLimit, 100},
        {"no earth radius", NoEarthRadiusFile(),
         std::string(Texts::kNotFinite) + Texts::kSigmaZeroName + Texts::kNotFiniteEnd, 1},
    };
    for (const auto& c : cases) {
        WorkFolder work;
        RecordedRun run = RunAdjustment(RequestFor(work, work.Write("data.txt", c.content), 2));
        EXPECT_EQ(run.outcome.result, 0) << c.what;
        EXPECT_FALSE(run.outcome.converged) << c.what;
        EXPECT_EQ(run.outcome.iterations, c.iterations) << c.what;
        EXPECT_TRUE(run.coordinatePath.empty()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(work.File("coords.txt"))) << c.what;
        EXPECT_NE(run.progress.find(c.progressHas), std::string::npos) << c.what << "\n" << run.progress;
        EXPECT_NE(ReadFile(work.File("listing.txt")).find("Final Coordinates"), std::string::npos) << c.what;
    }
}

const std::vector<std::string> kSafetyKnown = {PlanPointLine("1", 1000, 1000),
                                               PlanPointLine("2", 1000, 1300)};
const std::vector<std::string> kSafetyProvisional = {
    PlanPointLine("1", 1000, 1000), PlanPointLine("2", 1000, 1300), PlanPointLine("3", 1180, 1150)};
std::vector<std::string> SetUps(const std::vector<std::string>& extra) {
    std::vector<std::string> lines = {"NET",
                                      PlanHeader(),
                                      SetUpLine("1"),
                                      DirectionLine("2", 100.0, 300.0),
                                      DirectionLine("3", 44.2284, 234.3081),
                                      "NET",
                                      PlanHeader(),
                                      SetUpLine("2"),
                                      DirectionLine("1", 300.0, 300.0),
                                      DirectionLine("3", 355.7716, 234.3081)};
    lines.insert(lines.begin() + 5, extra.begin(), extra.end()); // into the first set-up
    return lines;
}

TEST(NetadjSkippedNames, LinesAndSetUpsNamingMissingPointsAreListedAndLeftOut) {
    WorkFolder work;
    RecordedRun plain = RunAdjustment(
        RequestFor(work, work.Write("plain.txt", PlanFile(kSafetyKnown, kSafetyProvisional, SetUps({}))), 2));
    ASSERT_TRUE(plain.outcome.converged);
    // Line 22 names point 99; the set-up at line 23 stands on point 77 with its line 24.
    const std::string content = PlanFile(
        kSafetyKnown, kSafetyProvisional,
        SetUps({DirectionLine("99", 12.0), "NET", PlanHeader(), SetUpLine("77"), DirectionLine("3", 1.0)}));
    RecordedRun run = RunAdjustment(RequestFor(work, work.Write("data.txt", content), 2));
    ASSERT_EQ(run.outcome.result, 0) << run.progress;
    ASSERT_TRUE(run.outcome.converged) << run.progress;
    EXPECT_TRUE(run.messages.empty());
    const std::string listing = ReadFile(work.File("listing.txt"));
    const std::string line99 = std::string(Texts::kSkippedLine) + "22" + Texts::kSkippedName + "99\r\n";
    const std::string setUp77 = std::string(Texts::kSkippedSetUp) + "25" + Texts::kSkippedName + "77\r\n";
    EXPECT_NE(listing.find(line99), std::string::npos) << listing;
    EXPECT_NE(listing.find(setUp77), std::string::npos) << listing;
    EXPECT_EQ(listing.find(std::string(Texts::kSkippedLine) + "26"), std::string::npos)
        << "only the set-up is listed";
    EXPECT_NEAR(PointNamed(run.points, "3").e, PointNamed(plain.points, "3").e, 1e-9);
    EXPECT_NEAR(PointNamed(run.points, "3").n, PointNamed(plain.points, "3").n, 1e-9);
}

TEST(NetadjSettings, DecimalsBeyondAnyIntAreHeldToWhatADoubleShows) {
    WorkFolder work;
    std::string content = PlanFile(kSafetyKnown, kSafetyProvisional, SetUps({}));
    content.replace(content.find("&_Decimals E,N: 3"), 17, "&_Decimals E,N: 1e30");
    RecordedRun run = RunAdjustment(RequestFor(work, work.Write("data.txt", content), 2));
    ASSERT_EQ(run.outcome.result, 0) << run.progress;
    EXPECT_NE(ReadFile(work.File("listing.txt")).find(" 1000.000000000000000 "), std::string::npos);
}

TEST(NetadjLevels, SetUpNamedWithANumberBeyondAnyIntRuns) {
    // An undefined set-up is grouped by the number its name starts with.
    WorkFolder work;
    std::string content = ReadFile(DataPath("level_loop.txt"));
    struct Rename {
        const char* from;
        const char* to;
    };
    for (Rename r : {Rename{"OPST 1\r", "OPST  1e30\r"}, Rename{"OPST 2\r", "OPST  -1e30\r"}}) {
        const size_t at = content.find(r.from);
        ASSERT_NE(at, std::string::npos) << r.from;
        content.replace(at, std::string(r.from).size(), r.to);
    }
    RecordedRun run = RunAdjustment(RequestFor(work, work.Write("huge.txt", content), 1));
    ASSERT_EQ(run.outcome.result, 0) << run.progress;
    EXPECT_TRUE(run.outcome.converged) << run.progress;
}

TEST(NetadjLibrary, ExportsOnlyItsEntryPoints) {
    FILE* pipe = popen(("nm -D --defined-only " + std::string(NETADJ_LIBRARY_PATH)).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> names;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        names.push_back(text.substr(text.rfind(' ') + 1, text.find_last_not_of("\r\n") - text.rfind(' ')));
    }
    ASSERT_EQ(pclose(pipe), 0);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"vb_pktudj", "vb_pktudj_set_callbacks"}));
}

} // namespace
} // namespace Netadj
