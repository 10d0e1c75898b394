// Traverse search and adjustment on traverses simulated from known truth.
#include "RawFixture.h"
#include "TraverseSimulation.h"
#include "compute/ControlExtraction.h"
#include "compute/StationSolving.h"
#include "compute/TraverseAdjustment.h"
#include "compute/TraverseSearch.h"
#include "core/ProgressSteps.h"
#include "core/QivAngles.h"
#include "core/QivGeometry.h"
#include "core/VbNumber.h"
#include "core/hosts/ProgressPort.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

namespace vn::compute {
namespace {

using namespace modVarnelComps;
using Qivutils::kPi;
using test::RawBuilder;

// Half a turn is 180 * 3600 = 648000 arc seconds, so multiplying by this turns seconds into
// radians.
constexpr double kArcSecond = kPi / 648000;

using test::kChain;
using test::kQ;
using test::kR;
using test::Simulation;

// Each test gets its own copy of this state. The order matters: Build fills raw first, any
// settings are changed next, and only then is the Computation constructed from raw.grid() and
// settings.
struct Traverse : ::testing::Test {
    vn::test::RecordingProgramLog log;
    vn::test::RecordingMessageRoutine messages;
    vn::test::TempFolder folder;
    CompSettings settings;
    CompModuleState module;
    RawBuilder raw;
    // The noise is a standard deviation of 3 arc seconds on each direction and 3 mm on each
    // distance. Simulation seeds its generator with a constant, so the 0.02 tolerances against the
    // truth meet the same readings on every run.
    Simulation sim{kChain, kR, kQ, 3 * kArcSecond, 0.003};

    // Leaves c with its route list filled, because ResetStations runs the traverse search on what
    // GetRawData has read. Tests that must change something between those two calls write the
    // steps out themselves.
    void Prepare(Computation& c) {
        c.strTempTrav = folder / "TempTrav.html";
        GetRawData(c);
        ResetStations(c, false);
    }
    std::string Page(Computation& c) { return vn::test::ReadFile(c.strTempTrav); }
};

TEST_F(Traverse, TwoFixedEndsGiveOneRouteAndOneTraverse) {
    sim.Build(raw, true);
    Computation c(raw.grid(), settings, module);
    Prepare(c);
    EXPECT_EQ(c.tables.VSRoutes.Rows(), 2) << "found from both ends, stored once";
    ASSERT_EQ(c.routeList.size(), 1u);
    // A route list entry is the station names joined by commas, then a colon, then the misclosure
    // figures, so the text before the first colon is the route itself.
    EXPECT_EQ(c.routeList[0].substr(0, c.routeList[0].find(':')), "A,T1,T2,T3,B");
    EXPECT_NE(c.routeList[0].find("; Ang Misc "), std::string::npos);
    EXPECT_NE(c.routeList[0].find("; Ht Misc "), std::string::npos);
    EXPECT_EQ(c.selectedRoute, c.routeList[0]);
}

TEST_F(Traverse, BowditchEqualsAnIndependentComputationAndClosesOnTheFixedEnd) {
    sim.Build(raw, true);
    settings.CompBalanceAngles = false;
    settings.CompTravMethod = "Bowditch";
    Computation c(raw.grid(), settings, module);
    Prepare(c);
    ASSERT_EQ(c.routeList.size(), 1u);

    // Independent: bearings from the backsight and the observed angles, then Bowditch.
    std::vector<std::string> names = {"A", "T1", "T2", "T3", "B"};
    // The starting direction is the known bearing from A to its backsight R; each later bearing is
    // carried forward from it by the observed angles.
    double backBearing = Qivutils::GetBearing(1000, 1000, kR.E, kR.N);
    double E = 1000, N = 1000, length = 0;
    std::vector<double> e = {E}, n = {N}, along = {0};
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        std::string back = i == 0 ? "R" : names[i - 1];
        // The difference of two readings at one station is the angle from the back target to the
        // fore target. The arbitrary orientation of that setup cancels out, and the sum needs no
        // normalising because only its sine and cosine are used.
        double bearing = backBearing + sim.Reading(names[i], names[i + 1]) - sim.Reading(names[i], back);
        // Half a turn reverses the leg, giving the bearing from the next station back to this one.
        backBearing = bearing + kPi;
        double d = sim.MeanDistance(names[i], names[i + 1]);
        E += d * std::sin(bearing), N += d * std::cos(bearing), length += d;
        e.push_back(E), n.push_back(N), along.push_back(length);
    }
    // Computed minus fixed, so the corrections below are subtracted.
    double mE = E - 1580, mN = N - 1060;

    // One pass object serves both calls: the "TRV" run leaves its misclosures in it and the "ADJ"
    // run applies them. That is why the angular misclosure is cleared in between, and why the two
    // calls cannot be swapped.
    TraversePass pass;
    AdjustTraverse(c, c.selectedRoute, pass, "TRV");
    EXPECT_NEAR(pass.closingE, E, 1e-6);
    EXPECT_NEAR(pass.closingN, N, 1e-6);
    pass.angularMisclosure = 0; // no balance: only the coordinates are adjusted
    AdjustTraverse(c, c.selectedRoute, pass, "ADJ");
    EXPECT_NEAR(pass.closingE, 1580, 1e-9) << "Bowditch closes on the fixed end";
    EXPECT_NEAR(pass.closingN, 1060, 1e-9);
    for (std::size_t k = 1; k + 1 < names.size(); ++k) {
        SCOPED_TRACE(names[k]);
        StnInfo s = GetStnInfo(c, names[k]);
        EXPECT_EQ(s.status, "ADJ");
        // Bowditch shares the misclosure by distance travelled. On the true coordinates the legs
        // are 170.0, 156.5, 170.3 and 170.9 m, so T1 takes about 170 / 667.7 = 25 % of it and B
        // would take all of it.
        EXPECT_NEAR(s.E, e[k] - mE * along[k] / length, 1e-6);
        EXPECT_NEAR(s.N, n[k] - mN * along[k] / length, 1e-6);
        EXPECT_NEAR(s.E, kChain[k].E, 0.02) << "within the simulated noise of the truth";
        EXPECT_NEAR(s.N, kChain[k].N, 0.02);
    }
}

TEST_F(Traverse, BalancedTransitEqualsAnIndependentComputation) {
    sim.Build(raw, true); // defaults: angles balanced, Transit
    Computation c(raw.grid(), settings, module);
    Prepare(c);
    ASSERT_EQ(c.routeList.size(), 1u);

    // Independent: the angles at A, T1, T2, T3 and B (B's from T3 to Q), each
    // corrected by the same share of the angular misclosure, then Transit.
    const std::vector<std::string> names = {"A", "T1", "T2", "T3", "B"};
    // Indexes 0 to 4 give five angles: A looks back to R, and B, which has no next station, looks
    // forward to Q.
    auto angleAt = [&](std::size_t i) {
        std::string back = i == 0 ? "R" : names[i - 1], fore = i + 1 < names.size() ? names[i + 1] : "Q";
        return sim.Reading(names[i], fore) - sim.Reading(names[i], back);
    };
    // The correction accumulates because each bearing starts from the one before: the leg from A
    // gets one share, the leg from T3 four, and the line from B to Q all five.
    auto legBearings = [&](double correction) {
        std::vector<double> bearings;
        double back = Qivutils::GetBearing(1000, 1000, kR.E, kR.N);
        for (std::size_t i = 0; i < names.size(); ++i) {
            double bearing = Qivutils::NormaliseAngle(back + angleAt(i) + correction);
            bearings.push_back(bearing);
            back = bearing + kPi;
        }
        return bearings; // the last one is B -> Q
    };
    // This local hides the fixture's raw from here on; the simulation was already built into that
    // one above.
    std::vector<double> raw = legBearings(0);
    double misclosure = Qivutils::AngleDifference(Qivutils::GetBearing(1580, 1060, kQ.E, kQ.N), raw.back());
    // For example 4.27 seconds becomes 4.3. The rounding matters at this tolerance: a misclosure
    // 0.05 seconds off changes each angle by 0.01 seconds, which moves T1 sideways by about 0.008
    // mm over 170 m, more than the 1e-6 m allowed.
    misclosure = std::round(misclosure / kArcSecond * 10) / 10 * kArcSecond; // as the search reports it
    std::vector<double> bearings = legBearings(-misclosure / 5);
    std::vector<double> dE, dN;
    double E = 1000, N = 1000, sumE = 0, sumN = 0;
    // Only the four legs have distances, so the fifth bearing, B to Q, is left out here.
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        double d = sim.MeanDistance(names[i], names[i + 1]);
        dE.push_back(d * std::sin(bearings[i])), dN.push_back(d * std::cos(bearings[i]));
        // Transit needs the sums of the absolute easting and northing differences, so that legs
        // running in opposite directions do not cancel in the divisor.
        E += dE.back(), N += dN.back(), sumE += std::abs(dE.back()), sumN += std::abs(dN.back());
    }
    const double mE = E - 1580, mN = N - 1060;

    btnAdjust_Click_Handler(c);
    // E and N start again at A to carry the adjusted coordinates; mE and mN were taken from the
    // unadjusted end before this.
    E = 1000, N = 1000;
    for (std::size_t k = 1; k + 1 < names.size(); ++k) {
        SCOPED_TRACE(names[k]);
        // Each leg takes the part of the misclosure that its own easting difference has in the
        // sum, whatever its length. The corrections add up from station to station, and over all
        // four legs they come to exactly mE.
        E += dE[k - 1] - mE * std::abs(dE[k - 1]) / sumE;
        N += dN[k - 1] - mN * std::abs(dN[k - 1]) / sumN;
        StnInfo s = GetStnInfo(c, names[k]);
        EXPECT_EQ(s.status, "ADJ");
        EXPECT_NEAR(s.E, E, 1e-6);
        EXPECT_NEAR(s.N, N, 1e-6);
    }
}

TEST_F(Traverse, NoneWithoutBalanceIsOneTraversePass) {
    sim.Build(raw, true);
    settings.CompBalanceAngles = false;
    settings.CompTravMethod = "None";
    Computation c(raw.grid(), settings, module);
    Prepare(c);
    btnAdjust_Click_Handler(c);
    std::string page = Page(c);
    EXPECT_NE(page.find("<H2>Initial Results</H2>"), std::string::npos);
    EXPECT_NE(page.find("<H2>No Angle Balance Performed</H2>"), std::string::npos);
    EXPECT_EQ(page.find("Coordinate Adjustment"), std::string::npos);
    // With neither a balance nor a coordinate method the stations keep the status of the first
    // pass, "TRV", and never reach "ADJ".
    EXPECT_EQ(GetStnInfo(c, "T2").status, "TRV");
    EXPECT_TRUE(c.routeList.empty()) << "the adjusted traverse is not offered again";
    EXPECT_EQ(c.selectedRoute, "") << "an empty route list has nothing selected";
    btnAdjust_Click_Handler(c);
    EXPECT_EQ(Page(c).size(), page.size()) << "with no traverse left, Adjust adjusts nothing";
}

TEST_F(Traverse, AnAdjustedTraverseThroughALevelledStationIsNotOfferedAgain) {
    // Only the height is given, so T1 is still unknown in plan and remains a traverse station
    // rather than an end. Its status must then show both facts: adjusted in plan, fixed in height.
    raw.Station("T1", "", "", "12.5"); // a bench mark on the traverse: its height is fixed
    sim.Build(raw, true);
    settings.CompTravMethod = "Bowditch";
    Computation c(raw.grid(), settings, module);
    Prepare(c);
    ASSERT_EQ(c.routeList.size(), 1u);
    btnAdjust_Click_Handler(c);
    EXPECT_EQ(GetStnInfo(c, "T1").status, "ADJ(FIX-Z)");
    EXPECT_EQ(GetStnInfo(c, "T1").Z, 12.5);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(c.routeList.empty()) << c.routeList.front();
}

TEST_F(Traverse, FullAdjustmentWithBalanceAndTransit) {
    sim.Build(raw, true);
    Computation c(raw.grid(), settings, module); // defaults: balance on, Transit
    Prepare(c);
    btnAdjust_Click_Handler(c);
    std::string page = Page(c);
    EXPECT_NE(page.find("<H2>Angle Balance ("), std::string::npos);
    EXPECT_NE(page.find("<H2>Coordinate Adjustment (Transit)</H2>"), std::string::npos);
    // B takes part as the closing station, but its fixed coordinates must not be replaced by the
    // computed ones.
    EXPECT_NE(page.find("<TD COLSPAN=\"3\">B (COMPUTED - NOT STORED)</TD>"), std::string::npos);
    for (std::size_t k = 1; k + 1 < kChain.size(); ++k) {
        StnInfo s = GetStnInfo(c, kChain[k].name);
        EXPECT_EQ(s.status, "ADJ");
        EXPECT_NEAR(s.E, kChain[k].E, 0.02);
        EXPECT_NEAR(s.N, kChain[k].N, 0.02);
    }
}

TEST_F(Traverse, ExactDataAndNorthSouthLegsStayDefined) {
    // Without noise the traverse closes exactly; all legs run north-south.
    Simulation exact({{"A", 1000, 1000}, {"T1", 1000, 1100}, {"T2", 1000, 1250}, {"B", 1000, 1400}},
                     {"R", 900, 900}, {"Q", 1100, 1500}, 0, 0);
    exact.Build(raw, true);
    Computation c(raw.grid(), settings, module);
    Prepare(c);
    ASSERT_EQ(c.routeList.size(), 1u);
    EXPECT_NE(c.routeList[0].find("Accuracy  perfect"), std::string::npos) << c.routeList[0];
    TraversePass pass;
    // With due north legs the easting differences give Transit nothing to divide by. The factors
    // must still come out finite, and the last feedback line must name Bowditch as the method.
    pass.eastingFactor = 0;
    AdjustTraverse(c, c.selectedRoute, pass, "TRV");
    EXPECT_TRUE(std::isfinite(pass.eastingFactor));
    EXPECT_TRUE(std::isfinite(pass.northingFactor));
    ASSERT_FALSE(c.feedback.empty());
    EXPECT_NE(c.feedback.back().find("Bowditch"), std::string::npos);
    EXPECT_NEAR(GetStnInfo(c, "T1").E, 1000, 1e-6);
}

TEST_F(Traverse, TransitWithoutSpreadClosesByDistanceOnTheFixedEnd) {
    // North-south legs, and B's fixed easting 50 mm off: an easting misclosure that
    // no leg has an easting to share by.
    Simulation exact({{"A", 1000, 1000}, {"T1", 1000, 1100}, {"T2", 1000, 1250}, {"B", 1000, 1400}},
                     {"R", 900, 900}, {"Q", 1100, 1500}, 0, 0);
    exact.Build(raw, true);
    settings.CompTravMethod = "Transit";
    Computation c(raw.grid(), settings, module);
    c.strTempTrav = folder / "TempTrav.html";
    GetRawData(c);
    // B is moved after GetRawData has read the stations and before ResetStations searches, so the
    // search already sees the shifted easting. The northing is passed as kNoValue and stays at
    // 1400, as the closing check shows.
    UpdateStation(c, "B", 1000.05, kNoValue, kNoValue, "FIX");
    ResetStations(c, false);
    ASSERT_EQ(c.routeList.size(), 1u);
    TraversePass pass;
    AdjustTraverse(c, c.selectedRoute, pass, "TRV");
    EXPECT_TRUE(pass.byDistance);
    pass.angularMisclosure = 0;
    AdjustTraverse(c, c.selectedRoute, pass, "ADJ");
    EXPECT_NEAR(pass.closingE, 1000.05, 1e-9) << "the easting misclosure is shared by distance";
    EXPECT_NEAR(pass.closingN, 1400, 1e-9);
    // T2 lies 100 + 150 = 250 m along the 400 m traverse, so it takes 0.05 * 250 / 400 = 0.03125 m
    // of the easting misclosure.
    EXPECT_NEAR(GetStnInfo(c, "T2").E, 1000 + 0.05 * 250 / 400, 1e-6);
}

TEST_F(Traverse, LoopWithoutControlClosesOnItself) {
    // L1 stands at both ends of the chain, so it is set up twice, sighting L2 first and L3 the
    // second time. Both setups share one orientation, which depends on the coordinates alone, so
    // their readings can be combined. R and Q are never observed, because Build is called without
    // fixed ends.
    Simulation loop({{"L1", 0, 0}, {"L2", 100, 10}, {"L3", 60, 90}, {"L1", 0, 0}}, {"R", 0, 0}, {"Q", 0, 0},
                    2 * kArcSecond, 0.002);
    loop.Build(raw, false);
    Computation c(raw.grid(), settings, module);
    Prepare(c);
    ASSERT_EQ(c.routeList.size(), 1u) << c.tables.VSTrav.Rows();
    std::vector<std::string> stations = RouteStations(c.routeList[0]);
    // Three stations give four names because the first is repeated at the end. The loop may start
    // at any of them, so the test compares front with back and does not expect L1.
    ASSERT_EQ(stations.size(), 4u);
    EXPECT_EQ(stations.front(), stations.back());
    EXPECT_EQ(GetStnInfo(c, stations.front()).status, "UNK");
}

// Without the search's own window (an import's run) the traverse search gives
// the main window its turn itself, at each step it asks for one. Its turns are
// counted on their own: the run's turns less those of the same run with a
// search that takes none (the raw data's passes and the reduced angles the
// search reads take turns of their own).
TEST_F(Traverse, SearchWithoutItsWindowGivesTheMainWindowItsTurns) {
    // Registers itself for its own lifetime, so KeepAlive calls are counted only while an instance
    // is in scope.
    struct Turns final : ProgressPort {
        Turns() { vn::SetProgressBar(this); }
        ~Turns() override { vn::SetProgressBar(nullptr); }
        void Start(const std::string&, double) override {}
        void Step(double) override {}
        void Finish() override {}
        void KeepAlive() override { ++count; }
        int count = 0;
    };
    sim.Build(raw, true);
    int asked = 0;
    // Makes one complete run with a fresh Computation and returns the turns taken during
    // ResetStations. An empty function leaves the program's own search in place.
    const auto turnsOfAReset = [&](std::function<void(Computation&)> search) {
        Computation c(raw.grid(), settings, module);
        c.strTempTrav = folder / "TempTrav.html";
        c.traverseAnalysis = std::move(search);
        GetRawData(c);
        // Created after GetRawData so that the turns of that call are not counted.
        Turns turns;
        ResetStations(c, false);
        EXPECT_EQ(c.routeList.size(), 1u) << "the search ran";
        return turns.count;
    };
    const int withTheSearchsOwn = turnsOfAReset({});
    const int without = turnsOfAReset([](Computation& c) {
        TraverseProgress none;
        TravAnalysis(c, none);
    });
    // This run only counts how often the search asks for a turn; its return value is not needed.
    turnsOfAReset([&](Computation& c) {
        TraverseProgress counted;
        counted.yield = [&] { ++asked; };
        TravAnalysis(c, counted);
    });
    // With no requests at all the equality below could hold without showing anything.
    ASSERT_GT(asked, 0);
    EXPECT_EQ(withTheSearchsOwn - without, asked)
        << withTheSearchsOwn << " turns, " << without << " of them not the search's own";
}

TEST_F(Traverse, SearchStopsAtItsBound) {
    sim.Build(raw, true);
    Computation c(raw.grid(), settings, module);
    c.strTempTrav = folder / "TempTrav.html";
    GetRawData(c);
    TraverseProgress progress;
    // A bound of zero makes the search stop before it stores a route, so the list stays empty.
    progress.maxTraverses = 0;
    TravAnalysis(c, progress);
    EXPECT_TRUE(c.routeList.empty());
    EXPECT_NE(progress.status.find("TRAVERSE SEARCH STOPPED"), std::string::npos);
    ASSERT_FALSE(c.feedback.empty());
    EXPECT_NE(c.feedback.back().find("stopped after 0 traverses"), std::string::npos);

    // The answer must be queued before StopClicked asks its question. "No" to continuing is what
    // sets stop.
    messages.answers = {vb::No};
    progress.StopClicked(3);
    EXPECT_TRUE(progress.stop);
    EXPECT_EQ(messages.messages.back().prompt,
              "3 Traverse routes detected.  Continue searching for more routes?");
}

TEST(ReverseRoute, Lists) {
    EXPECT_EQ(ReverseRoute(""), "");
    // Every name is followed by a comma, the last one too. Reversing must keep the comma at the
    // end, and quotes stay with their names.
    EXPECT_EQ(ReverseRoute("'A','B',"), "'B','A',");
    EXPECT_EQ(ReverseRoute("A,B,C,"), "C,B,A,");
}

} // namespace
} // namespace vn::compute
