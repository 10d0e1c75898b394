// Malformed data files and the adjustment's edge cases.
#include <gtest/gtest.h>

#include "NetadjTestSupport.h"
#include "netadj/LsqDataFile.h"
#include "netadj/NetadjTexts.h"

namespace Netadj {
namespace {

using namespace Testing;

const std::vector<std::string> kKnown = {PlanPointLine("1", 1000, 1000), PlanPointLine("2", 1000, 1300)};
const std::vector<std::string> kProvisional = {PlanPointLine("1", 1000, 1000), PlanPointLine("2", 1000, 1300),
                                               PlanPointLine("3", 1180, 1150)};
// Point 3 seen from both fixed points, with distances.
const std::vector<std::string> kSetUps = {"NET",
                                          PlanHeader(),
                                          SetUpLine("1"),
                                          DirectionLine("2", 100.0, 300.0),
                                          DirectionLine("3", 44.2284, 234.3081),
                                          "NET",
                                          PlanHeader(),
                                          SetUpLine("2"),
                                          DirectionLine("1", 300.0, 300.0),
                                          DirectionLine("3", 355.7716, 234.3081)};

struct MalformedCase {
    const char* what;
    std::string content;
    std::string message; // expected message box text; "" for none
    int result;
    std::string progressHas;
};

std::vector<MalformedCase> MalformedCases(const std::string& path) {
    auto with = [](std::vector<std::string> lines, const std::string& extra) {
        lines.push_back(extra);
        return lines;
    };
    std::string cannotOpen = std::string(Texts::kCannotOpen) + path;
    return {
        {"no column header at all", "Title\r\nFOREL\r\n 1 1000 1000\r\n", cannotOpen, 255, ""},
        {"header cut short", PlanFile(kKnown, kProvisional, {"NET", "'Art , Pkt.Nr. ,  Kode ,Retn"}),
         Texts::kBadHeaders, 255, ":18: 'Art"},
        {"record longer than 255 characters",
         PlanFile(kKnown, kProvisional, with(kSetUps, std::string(300, 'x'))), Texts::kBadHeaders, 255, ""},
        {"unreadable provisional number",
         PlanFile(kKnown, {PlanPointLine("1", 1000, 1000), " 3         000011x0.000 00001150.000"}, kSetUps),
         Texts::kProvisional, 255, ":12:  3"},
        {"unreadable known number", PlanFile({" 1         0000100?.000 00001000.000"}, kProvisional, kSetUps),
         Texts::kProvisional, 255, ""},
        {"observation to a point never defined is skipped",
         PlanFile(kKnown, kProvisional, with(kSetUps, DirectionLine("99", 12.0))), "", 0,
         std::string(Texts::kSkippedLine) + "27" + Texts::kSkippedName + "99"},
        {"set-up on a point never defined is skipped",
         PlanFile(kKnown, kProvisional, with(kSetUps, SetUpLine("77"))), "", 0,
         std::string(Texts::kSkippedSetUp) + "27" + Texts::kSkippedName + "77"},
        {"zero semi-major axis refused", PlanFile(kKnown, kProvisional, with(kSetUps, "&_Ellipsoid A: 0")),
         std::string(Texts::kBadSetting) + "Ellipsoid A: 0", 255, ":27: Ellipsoid A: 0"},
        {"unit inverse flattening refused",
         PlanFile(kKnown, kProvisional, with(kSetUps, "&_Ellipsoid 1/FL: 1")),
         std::string(Texts::kBadSetting) + "Ellipsoid 1/FL: 1", 255, ""},
        {"latitude beyond the pole refused",
         PlanFile(kKnown, kProvisional, with(kSetUps, "&_Central Meridian: 95")),
         std::string(Texts::kBadSetting) + "Central Meridian: 95", 255, ""},
        {"unknown setting only warns", PlanFile(kKnown, kProvisional, with(kSetUps, "&_Bogus Key: 1")), "", 0,
         "\r\nAdvarsel: Ukendt info:\r\n&_Bogus Key: 1"},
    };
}

TEST(NetadjMalformedFile, GivesTheRunsMessageAndNoCrash) {
    WorkFolder work;
    const std::string path = work.File("data.txt");
    for (const MalformedCase& c : MalformedCases(path)) {
        work.Write("data.txt", c.content);
        RecordedRun run = RunAdjustment(RequestFor(work, path, 2));
        EXPECT_EQ(run.outcome.result, c.result) << c.what << "\n" << run.progress;
        if (c.message.empty()) {
            EXPECT_TRUE(run.messages.empty()) << c.what;
        } else {
            ASSERT_EQ(run.messages.size(), 1u) << c.what << "\n" << run.progress;
            EXPECT_EQ(run.messages[0], c.message) << c.what;
        }
        EXPECT_NE(run.progress.find(c.progressHas), std::string::npos) << c.what << "\n" << run.progress;
    }
}

TEST(NetadjMalformedFile, MissingDataFile) {
    WorkFolder work;
    RecordedRun run = RunAdjustment(RequestFor(work, work.File("absent.txt"), 2));
    EXPECT_EQ(run.outcome.result, 255);
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0], std::string(Texts::kCannotOpen) + work.File("absent.txt"));
}

TEST(NetadjAdjustment, PointOutsideEveryGroupKeepsItsCoordinates) {
    WorkFolder work;
    auto provisional = kProvisional;
    provisional.push_back(PlanPointLine("9", 1500.123, 1600.456));
    // A distance-only target still contributes its distance.
    auto setUps = kSetUps;
    setUps.push_back("SATS1 3                          100.0000 0234.3081 1.500");
    std::string path = work.Write("data.txt", PlanFile(kKnown, provisional, setUps));
    RecordedRun run = RunAdjustment(RequestFor(work, path, 2));
    ASSERT_EQ(run.outcome.result, 0) << run.progress;
    EXPECT_NE(run.progress.find("3 punkter udj\xe6ves i planen"), std::string::npos) << run.progress;
    const Point& idle = run.points[3];
    EXPECT_EQ(idle.name, "9");
    EXPECT_DOUBLE_EQ(idle.e, 1600.456);
    EXPECT_DOUBLE_EQ(idle.n, 1500.123);
    EXPECT_FALSE(IsPresent(idle.qEE));
    EXPECT_NEAR(run.points[2].e, 1150.0, 0.01);
    EXPECT_NEAR(run.points[2].n, 1180.0, 0.01);
}

TEST(NetadjAdjustment, ProvisionalListEndsAtANameBeginningWithM) {
    WorkFolder work;
    auto provisional = kProvisional;
    // The record's first character: the name written from column 0.
    provisional.insert(provisional.begin() + 2, PlanPointLine("M1", 1200, 1200).replace(0, 10, "M1        "));
    std::string path = work.Write("data.txt", PlanFile(kKnown, provisional, {}));
    RunPoints points;
    FailureDetail detail;
    ASSERT_EQ(points.Load(path, detail), Failure::None);
    ASSERT_EQ(points.points.size(), 2u);
    EXPECT_EQ(points.Find("3"), -1);
}

// A known point with a standard error is an observed coordinate; with the
// known-points switch the coordinate file carries its known coordinates and origin.
TEST(NetadjAdjustment, KnownPointWithStandardErrorIsObservedCoordinate) {
    WorkFolder work;
    std::string text = PlanFile({PlanPointLine("1", 1000, 1000), PlanPointLine("2", 1000, 1300),
                                 PlanPointLine("3", 1180.004, 1150.003) + std::string(23, ' ') +
                                     "0000.0100 " + std::string(10, ' ') + " Station 17 of 1998"},
                                kProvisional, kSetUps);
    const std::string plainHeader = KnownHeader();
    text.replace(text.find(plainHeader), plainHeader.size(),
                 "' PKT.NR  ,   N meter  ,   E meter  ,   KOTE   , Type  , Mf  punkt , Mf  kote , "
                 "Bem\x91rkning        '");
    std::string path = work.Write("data.txt", text);
    RunRequest request = RequestFor(work, path, 2);
    request.knownPoints = true;
    RecordedRun run = RunAdjustment(request);
    ASSERT_EQ(run.outcome.result, 0) << run.progress;
    const Point& p3 = run.points[2];
    EXPECT_EQ(p3.planStatus, 'K');
    EXPECT_EQ(p3.origin, "Station 17 of 1998");
    EXPECT_NEAR(p3.e, 1150.0, 0.004); // pulled towards the observations, not fixed
    const std::string listing = ReadFile(work.File("listing.txt"));
    EXPECT_NE(listing.find("Oprindelige koordinater til kendte punkter er udl\xe6st!"), std::string::npos);
    EXPECT_NE(listing.find("Observed Coordinates :    1"), std::string::npos) << listing;
    EXPECT_NE(ReadFile(work.File("coords.txt")).find(" 3             1150.003    1180.004           "),
              std::string::npos);
}

TEST(NetadjAdjustment, DirectionSetAcrossZeroTakesOrientationNear400) {
    // Misclosures of 399.9990 and 0.0010 gon: orientation 400.0000, residuals -/+0.0010.
    WorkFolder work;
    const std::vector<std::string> provisional = {
        PlanPointLine("1", 1000, 1000), PlanPointLine("2", 1100, 1000), PlanPointLine("3", 1000, 1100)};
    // Bearings 1->2 = 0 gon, 1->3 = 100 gon.
    std::string path = work.Write(
        "data.txt",
        PlanFile(
            {PlanPointLine("1", 1000, 1000), PlanPointLine("2", 1100, 1000), PlanPointLine("3", 1000, 1100)},
            provisional,
            {"NET", PlanHeader(), SetUpLine("1"), DirectionLine("2", 0.0010), DirectionLine("3", 99.9990)}));
    RunPoints points;
    FailureDetail detail;
    ScanResult scan;
    ResetLibrarySettings();
    ASSERT_EQ(points.Scan(path, scan, detail), Failure::None);
    ASSERT_EQ(points.Load(path, detail), Failure::None);
    PassEngine engine(PassKind::Plan, points, LibrarySettings(), path, [](std::string_view) {});
    ASSERT_EQ(engine.Connect(detail), Failure::None);
    engine.OrderFrom(-1, scan.largestGroup);
    ASSERT_EQ(engine.BuildGroups(BuildMode::First, "", detail), Failure::None);
    const Group* setUp = nullptr;
    for (const Group& g : engine.Groups()) {
        if (g.kind == GroupKind::SetUp) setUp = &g;
    }
    ASSERT_NE(setUp, nullptr);
    PassEngine::GroupEquations eq;
    ASSERT_TRUE(engine.EquationsOf(*setUp, false, eq));
    EXPECT_TRUE(eq.hasOrientation);
    EXPECT_NEAR(eq.orientation, 400.0, 1e-9);
    ASSERT_EQ(eq.equations.size(), 2u);
    const double gonPerRadian = 200 / 3.14159265358979323846;
    EXPECT_NEAR(eq.equations[0].absolute * gonPerRadian, -0.0010, 1e-9);
    EXPECT_NEAR(eq.equations[1].absolute * gonPerRadian, 0.0010, 1e-9);
}

} // namespace
} // namespace Netadj

namespace Netadj {
namespace {

// A run reads its data file from disk once: the passes after the scan read the
// scanned text, even when the file has changed or gone since; another file is read
// from disk.
TEST(NetadjAdjustment, PassesAfterTheScanReadTheScannedText) {
    WorkFolder work;
    const std::string path = work.Write("data.txt", PlanFile(kKnown, kProvisional, kSetUps));
    const std::string other = work.Write(
        "other.txt",
        PlanFile(kKnown, {PlanPointLine("1", 1000, 1000), PlanPointLine("2", 1000, 1300)}, kSetUps));
    RunPoints run;
    FailureDetail detail;
    ScanResult scan;
    ASSERT_EQ(run.Scan(path, scan, detail), Failure::None);
    std::filesystem::remove(path);
    ASSERT_EQ(run.Load(path, detail), Failure::None);
    EXPECT_EQ(run.points.size(), 3u);
    ASSERT_EQ(run.Load(other, detail), Failure::None);
    EXPECT_EQ(run.points.size(), 2u);
    EXPECT_EQ(run.Load(work.File("missing.txt"), detail), Failure::OpenData);
}

// The order's memory estimate of a network in two separate parts: the numbering
// goes on in the second part from its own least-connected point once the first is
// numbered, and each unknown's row spans only its own part, so the whole costs what
// the two parts cost apart less the fixed share counted twice.
TEST(NetadjAdjustment, OrderEstimateOfSeparatePartsIsTheSumOfTheParts) {
    WorkFolder work;
    const std::vector<std::string> pointsA = {
        PlanPointLine("A1", 1000, 1000), PlanPointLine("A2", 1000, 1100), PlanPointLine("A3", 1100, 1000),
        PlanPointLine("A4", 1200, 1000)};
    const std::vector<std::string> pointsB = {
        PlanPointLine("B1", 5000, 5000), PlanPointLine("B2", 5000, 5100), PlanPointLine("B3", 5100, 5000),
        PlanPointLine("B4", 5200, 5100), PlanPointLine("B5", 5300, 5000)};
    const std::vector<std::string> setUpsA = {
        "NET", PlanHeader(), SetUpLine("A1"), DirectionLine("A2", 0), DirectionLine("A3", 100),
        "NET", PlanHeader(), SetUpLine("A3"), DirectionLine("A4", 0)};
    const std::vector<std::string> setUpsB = {"NET",
                                              PlanHeader(),
                                              SetUpLine("B2"),
                                              DirectionLine("B1", 0),
                                              DirectionLine("B3", 100),
                                              "NET",
                                              PlanHeader(),
                                              SetUpLine("B4"),
                                              DirectionLine("B3", 0),
                                              DirectionLine("B5", 100),
                                              DirectionLine("B2", 200)};
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const int largestGroup = 4;
    ResetLibrarySettings();
    auto estimate = [&](const std::string& name, const std::vector<std::string>& points,
                        const std::vector<std::string>& setUps, int start) {
        const std::string path = work.Write(name, PlanFile({}, points, setUps));
        RunPoints run;
        FailureDetail detail;
        ScanResult scan;
        EXPECT_EQ(run.Scan(path, scan, detail), Failure::None) << name;
        EXPECT_EQ(run.Load(path, detail), Failure::None) << name;
        PassEngine engine(PassKind::Plan, run, LibrarySettings(), path, [](std::string_view) {});
        EXPECT_EQ(engine.Connect(detail), Failure::None) << name;
        return engine.OrderFrom(start, largestGroup);
    };
    // From A1 the order is A1 A2 A3 A4; the rows span 1+2, 3+4, 5+6 unknowns from the
    // first and 3+4 from A3's: 28 numbers, with the 9 of the absolute terms' row 37
    // doubles of 8 bytes, 6 bytes an unknown and 10 a group member of each axis.
    EXPECT_NEAR(estimate("a.txt", pointsA, setUpsA, 0), (37 * 8 + 9 * 6 + 2 * 5 * 10) / 1024.0, 1e-12);
    const double fixedShare = (14 + 2 * (largestGroup + 1) * 10) / 1024.0;
    const double partB = estimate("b.txt", pointsB, setUpsB, -1);
    for (int start = 0; start < 4; ++start) {
        const double partA = estimate("a.txt", pointsA, setUpsA, start);
        const double whole = estimate("whole.txt", join(pointsA, pointsB), join(setUpsA, setUpsB), start);
        EXPECT_GT(partA, 0) << "start " << start;
        EXPECT_NEAR(whole, partA + partB - fixedShare, 1e-9) << "start " << start;
    }
}

// A plan-and-levels run writes the coordinate file only when every pass that
// adjusted converged: a levels part without observations leaves the plan result
// standing, and a converged levels part does not make an unconverged plan valid.
TEST(NetadjRun, PlanAndLevelsWritesCoordinatesOnlyWhenEveryAdjustedPassConverged) {
    auto withLevel = [](const std::string& name, double n, double e, double z) {
        return PlanPointLine(name, n, e) + " " + Zeros(z, 10, 3);
    };
    // Three distances of 30 m from points more than 60 m apart: the plan never converges.
    const std::string neverMeets = PlanFile(
        {withLevel("A", 1000, 1000, 50), PlanPointLine("B", 1000, 1100), PlanPointLine("C", 900, 1050)},
        {withLevel("A", 1000, 1000, 50), withLevel("B", 1000, 1100, 51), withLevel("C", 900, 1050, 52),
         withLevel("P", 1010, 1050, 53)},
        {"&_SE Slope Distance (mm): 1", "&_SE Slope Distance (ppm): 0", "NET", PlanHeader(), SetUpLine("A"),
         "SATS1 P                          100.0000 0030.0000 1.500", "NET", PlanHeader(), SetUpLine("B"),
         "SATS1 P                          100.0000 0030.0000 1.500", "NET", PlanHeader(), SetUpLine("C"),
         "SATS1 P                          100.0000 0030.0000 1.500"});
    const struct {
        const char* what;
        std::string content;
        bool written;
    } cases[] = {
        {"levels part without observations", PlanFile(kKnown, kProvisional, kSetUps), true},
        {"plan unconverged, levels converged", neverMeets, false},
    };
    for (const auto& c : cases) {
        WorkFolder work;
        RecordedRun run = RunAdjustment(RequestFor(work, work.Write("data.txt", c.content), 3));
        ASSERT_EQ(run.outcome.result, 0) << c.what << "\n" << run.progress;
        EXPECT_EQ(run.outcome.coordinatesWritten, c.written) << c.what << "\n" << run.progress;
        EXPECT_EQ(run.coordinatePath.empty(), !c.written) << c.what;
    }
}

} // namespace
} // namespace Netadj
