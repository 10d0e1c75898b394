// Means, ranges, O-C and the reduced-value queries.
#include "compute/Means.h"
#include "RawFixture.h"
#include "compute/ControlExtraction.h"
#include "compute/ReducedValues.h"
#include "compute/StationTable.h"
#include "compute/TableCells.h"
#include "core/QivAngles.h"
#include "core/QivGeometry.h"
#include "core/VbNumber.h"
#include "testsupport/RecordingFakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

namespace vn::compute {
namespace {

using namespace modVarnelComps;
using Qivutils::kPi;
using test::RawBuilder;
using vn::grid::Grid;

// One arc second in radians, about 4.848e-6. Tolerances and expected offsets below are written as
// multiples of it.
constexpr double kSecond = kPi / 180 / 3600;

// Normalises first, so a second-face reading such as 300 degrees plus 180 is written as 120
// degrees, not 480.
std::string MeansDms(double radians) {
    return Qivutils::RadToDMS(Qivutils::NormaliseAngle(radians), true, 2);
}

// GoogleTest builds a new fixture object for each test, so a setting changed inside one test does
// not reach the next.
struct Means : ::testing::Test {
    vn::test::RecordingProgramLog log;
    vn::test::RecordingMessageRoutine messages;
    CompSettings settings;
    CompModuleState module;
    Means() {
        // Angle ranges and angle O-Cs share a tolerance of three seconds, so the 10" misfit tested
        // below is marked and a 1" range is not.
        settings.RedHA = settings.OCHA = kSecond * 3;
        settings.RedNewRound = kPi / 180;
    }
    // Returns the first row whose text matches exactly, or -1. The search starts at row 1 by
    // default because row 0 holds the headings.
    static int Row(const Grid& g, int col, const std::string& text, int from = 1) {
        for (int r = from; r < g.Rows(); ++r)
            if (g.TextMatrix(r, col) == text) return r;
        return -1;
    }
};

// Reduced to B, the two rounds give C 90 00 01 and 89 59 59, and D 180 00 00 and 179 59 59. The 45
// degree turn of the circle must drop out before the means are taken.
TEST_F(Means, SecondRoundWithTurnedCircle) {
    RawBuilder raw;
    raw.Setup("A", "1.5");
    const char* round1[] = {"000.00'00\"", "090.00'01\"", "180.00'00\""};
    const char* round2[] = {"045.00'02\"", "135.00'01\"", "225.00'01\""};
    for (const char* const* round : {round1, round2})
        for (int t = 0; t < 3; ++t)
            raw.Control(std::string(1, char('B' + t)), "1.5", round[t], "090.00'00\"", "");
    Computation c(raw.grid(), settings, module);
    GetRawData(c);
    const Grid& ha = c.tables.VSHA;
    // Three targets are read per round, so observation 5 is the second target of round two,
    // matching observation 2 in round one.
    int obsC2 = Row(ha, HAObsNo, "5");
    EXPECT_EQ(ha.TextMatrix(obsC2, HATo), "C(2:F1)");
    EXPECT_EQ(ha.TextMatrix(Row(ha, HAObsNo, "2"), HATo), "C(1:F1)");
    // The offset is the round's first reading, 45 00 02, taken negative. Added to C's 135 00 01 it
    // leaves 89 59 59.
    EXPECT_NEAR(CellNumber(ha, obsC2, HAOffset), -(45 * 3600 + 2) * kSecond, 1e-12);
    for (const char* target : {"B", "C", "D"}) {
        int row = Row(ha, HATo, target);
        // C's two values lie 2" apart, yet the limit is 1": the range is measured from the mean,
        // not from one value to the other.
        EXPECT_LE(std::abs(CellNumber(ha, row, HARange)), 1.0) << target;
        EXPECT_EQ(ForeColour(ha, row, HARange), kDefaultColour);
    }
    EXPECT_EQ(ha.TextMatrix(Row(ha, HATo, "C"), HAValue), "090.00'00\"") << "mean of 90 00 01 and 89 59 59";
}

// Readings simulated from a known station and targets on two faces and three
// rounds with noise; the angle from the first target to each other one must equal
// the mean over rounds and faces of the reading differences, computed here apart.
TEST_F(Means, GeneratedSetupAgreesWithAnIndependentMean) {
    struct Target {
        std::string name;
        double E, N;
    };
    const double E0 = 1000, N0 = 2000;
    const std::vector<Target> targets = {
        {"T1", 1100, 2050}, {"T2", 1020, 1880}, {"T3", 900, 2010}, {"T4", 1210, 1790}};
    const double orientation[] = {0.3, 2.1, 4.4};
    // The fixed seed repeats the same noise on every run with one standard library. The normal
    // distribution's algorithm is left to the library, so the checks must hold for other draws
    // too.
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 2 * kSecond);

    RawBuilder raw;
    raw.Station("STN", "1000", "2000", "50", "SETUP");
    // Station writes no instrument height, so it is put straight into row 1, the set-up's row.
    raw.grid().SetTextMatrix(1, raw.grid().Columns().Index("6"), "1.5");
    for (const Target& t : targets) raw.Station(t.name, std::to_string(t.E), std::to_string(t.N), "");
    std::map<std::string, double> sumDifference;
    for (double o : orientation) {
        for (int face = 1; face <= 2; ++face) {
            double firstReading = 0;
            for (const Target& t : targets) {
                double bearing = Qivutils::GetBearing(E0, N0, t.E, t.N);
                double reading = Qivutils::NormaliseAngle(bearing - o + noise(random));
                double shown = Qivutils::DMSToRad(MeansDms(reading)); // what the table will read back
                // T1 leads each set and is the reference for it, so its own difference is zero and
                // it must stay first in the list.
                if (&t == &targets[0]) firstReading = shown;
                // Shifting by half a turn before and after normalising keeps the difference
                // between -180 and 180 degrees, so noise about zero cannot add a full turn. T3,
                // about 212 degrees from T1, is summed as about -148. No target lies close to 180
                // degrees from T1, where the sign could change between sets.
                sumDifference[t.name] += Qivutils::NormaliseAngle(shown - firstReading + kPi) - kPi;
                double ha = face == 1 ? reading : reading + kPi;
                raw.Control(t.name, "1.5", MeansDms(ha), face == 1 ? "090.00'00\"" : "270.00'00\"", "");
            }
        }
    }
    Computation c(raw.grid(), settings, module);
    GetRawData(c);
    for (const Target& t : targets) {
        SCOPED_TRACE(t.name);
        // Six is three rounds times two faces. Normalising turns T3's mean of about -148 degrees
        // back into 212.
        double independent = Qivutils::NormaliseAngle(sumDifference[t.name] / 6);
        double computed = GetReducedHA(c, "STN", "T1", t.name);
        EXPECT_NEAR(computed, independent, 0.1 * kSecond);
        double truth = Qivutils::NormaliseAngle(Qivutils::GetBearing(E0, N0, t.E, t.N) -
                                                Qivutils::GetBearing(E0, N0, targets[0].E, targets[0].N));
        // Each difference holds two readings with 2" of noise, so the mean of six has a standard
        // deviation of about 1.2". The limit of 6" is some five times that.
        EXPECT_NEAR(computed, truth, 6 * kSecond) << "within the simulated noise";
    }
    EXPECT_EQ(c.tables.VSHA.TextMatrix(Row(c.tables.VSHA, HATo, "T1"), HAOC), "0")
        << "the first target's O-C";
}

// B lies due north of A and C due east, so the coordinates give exactly 90 degrees between them.
// The readings give 90 00 10, and the O-C is +10 seconds.
TEST_F(Means, AngleOCAgainstStationCoordinates) {
    RawBuilder raw;
    raw.Station("A", "1000", "2000", "50", "SETUP");
    raw.grid().SetTextMatrix(1, raw.grid().Columns().Index("6"), "1.5");
    raw.Station("B", "1000", "2100", "");
    raw.Station("C", "1100", "2000", "");
    raw.Control("B", "1.5", "010.00'00\"", "090.00'00\"", "");
    raw.Control("C", "1.5", "100.00'10\"", "090.00'00\"", ""); // 10" off the computed 90 degrees
    Computation c(raw.grid(), settings, module);
    GetRawData(c);
    const Grid& ha = c.tables.VSHA;
    int targetC = Row(ha, HATo, "C");
    EXPECT_NEAR(CellNumber(ha, targetC, HAOC), 10, 1e-9);
    EXPECT_EQ(ForeColour(ha, targetC, HAOC), kRed);
    EXPECT_EQ(ForeColour(ha, Row(ha, HATo, "B"), HAOC), kDefaultColour);

    // Moved 10" round A after the means, C is read anew when they run again.
    Grid& stations = c.tables.STNGrid;
    // Over 100 m, 10" is 0.004848 m. Moving C south by that much raises its bearing to 90 00 10,
    // which agrees with the reading.
    stations.SetTextMatrix(StationRow(c, "C"), StnN, "1999.995152");
    // The grid reference and row number taken earlier are used again afterwards, so the rerun must
    // leave C on the same row.
    ComputeMeanHAHDistVDistLevel(c);
    EXPECT_NEAR(CellNumber(ha, targetC, HAOC), 0, 0.05);
    EXPECT_EQ(ForeColour(ha, targetC, HAOC), kDefaultColour);
    stations.SetTextMatrix(StationRow(c, "C"), StnN, "2000");

    ResetCircles(c);
    // B's bearing is 0 and its reading 10 degrees, so the correction is -10, written as 350. C
    // alone would give 349 59 50, but it must carry B's value.
    EXPECT_EQ(c.tables.gridCONTROL.TextMatrix(1, CtlCircleCorrection), "350.00'00\"");
    EXPECT_EQ(c.tables.gridCONTROL.TextMatrix(2, CtlCircleCorrection), "350.00'00\"")
        << "the set-up's first row's";
}

// B is 100 m from A by coordinates and its readings average 100.002, so the O-C is 2 mm. The
// sights are level, which makes slope and horizontal distance equal.
TEST_F(Means, DistanceOCAndEmptyOCWithoutStations) {
    RawBuilder raw;
    raw.Station("A", "1000", "2000", "50", "SETUP");
    raw.grid().SetTextMatrix(1, raw.grid().Columns().Index("6"), "1.5");
    raw.Station("B", "1000", "2100", "");
    raw.Control("B", "1.5", "000.00'00\"", "090.00'00\"", "100.003");
    raw.Control("B", "1.5", "000.00'00\"", "090.00'00\"", "100.001");
    raw.Control("X", "1.5", "010.00'00\"", "090.00'00\"", "50.000");
    raw.Control("X", "1.5", "010.00'00\"", "090.00'00\"", "50.000");
    Computation c(raw.grid(), settings, module);
    GetRawData(c);
    const Grid& h = c.tables.VSHDist;
    int lineB = Row(h, LnTo, "B");
    EXPECT_NEAR(CellNumber(h, lineB, LnValue), 100.002, 1e-9);
    EXPECT_NEAR(CellNumber(h, lineB, LnOC), 2, 1e-6);
    EXPECT_EQ(ForeColour(h, lineB, LnOC), kRed);
    EXPECT_NEAR(std::abs(CellNumber(h, lineB, LnRange)), 1, 1e-6);
    EXPECT_EQ(ForeColour(h, lineB, LnRange), kDefaultColour) << "1 mm is not above 1 mm";
    // The cell must stay empty rather than show 0, which would read as perfect agreement.
    EXPECT_EQ(h.TextMatrix(Row(h, LnTo, "X"), LnOC), "") << "X has no coordinates";
}

// The height difference's O-C is observed less computed, in millimetres, and is
// marked when its size, either way, passes the tolerance.
TEST_F(Means, HeightDifferenceOCAndItsToleranceEitherWay) {
    // With a limit of 3 mm, the cases of 4 mm and 2 mm fall on either side of it, in both
    // directions.
    settings.OCVDist = 3;
    struct Case {
        const char* instrumentHeight; // over a level sight to a 1.5 m target: the observed rise less 0
        double oc;
        bool red;
    };
    // B stands 2 m above A: the rise observed is the instrument height less 1.5 m.
    const Case cases[] = {{"3.504", 4, true}, {"3.496", -4, true}, {"3.502", 2, false}, {"3.498", -2, false}};
    // For 3.504 the observed rise is 3.504 - 1.5 = 2.004 m against 2 m computed, hence +4 mm.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.instrumentHeight);
        RawBuilder raw;
        raw.Station("A", "1000", "2000", "50", "SETUP");
        raw.grid().SetTextMatrix(1, raw.grid().Columns().Index("6"), k.instrumentHeight);
        raw.Station("B", "1000", "2100", "52");
        raw.Control("B", "1.5", "000.00'00\"", "090.00'00\"", "100.000");
        Computation c(raw.grid(), settings, module);
        GetRawData(c);
        const Grid& v = c.tables.VSVDist;
        const int line = Row(v, LnTo, "B");
        // This assertion ends the test when the line is missing, since the cell checks after it
        // would otherwise use row -1.
        ASSERT_GT(line, 0);
        EXPECT_NEAR(CellNumber(v, line, LnOC), k.oc, 1e-3); // the level sight: cos of 90 degrees as read
        EXPECT_EQ(ForeColour(v, line, LnOC), k.red ? kRed : kDefaultColour);
        // The single observation sits directly below its mean line, so both must show the same O-C
        // and colour.
        const int observation = line + 1;
        EXPECT_NEAR(CellNumber(v, observation, LnOC), k.oc, 1e-3);
        EXPECT_EQ(ForeColour(v, observation, LnOC), k.red ? kRed : kDefaultColour);
    }
}

TEST_F(Means, ReducedQueriesHonourTheUseBox) {
    RawBuilder raw;
    raw.Setup("A", "1.5");
    raw.Control("B", "1.5", "000.00'00\"", "089.00'00\"", "100.000");
    raw.Control("C", "1.5", "030.00'00\"", "090.00'00\"", "");
    Computation c(raw.grid(), settings, module);
    GetRawData(c);
    EXPECT_NEAR(GetReducedHA(c, "A", "B", "C"), 30 * 3600 * kSecond, 1e-12);
    // Swapping the two targets gives the rest of the circle, 360 - 30 = 330 degrees, not a
    // negative angle.
    EXPECT_NEAR(GetReducedHA(c, "A", "C", "B"), 330 * 3600 * kSecond, 1e-12);
    // -1 lies outside the range of a normalised angle, so it can mark both an unknown target and a
    // point that was never set up on.
    EXPECT_EQ(GetReducedHA(c, "A", "B", "Z"), -1);
    EXPECT_EQ(GetReducedHA(c, "B", "A", "C"), -1);

    double hd = 100 * std::sin(Qivutils::DMSToRad("089.00'00\""));
    // The line was observed only from A, yet the query from B must find it. The distance is the
    // same both ways, while the height difference changes sign.
    EXPECT_NEAR(vb::Val(GetReducedDistance(c, "B", "A")), hd, 1e-9);
    EXPECT_NEAR(GetReducedHtDiff(c, "B", "A"), -100 * std::cos(Qivutils::DMSToRad("089.00'00\"")), 1e-9);

    // Unticking the mean lines makes the reduced queries return their no-value markers. GetHD and
    // GetVD must go on giving the values regardless.
    SetTicked(c.tables.VSHDist, Row(c.tables.VSHDist, LnTo, "B"), false);
    SetTicked(c.tables.VSVDist, Row(c.tables.VSVDist, LnTo, "B"), false);
    EXPECT_EQ(GetReducedDistance(c, "A", "B"), "-1");
    EXPECT_EQ(GetReducedHtDiff(c, "A", "B"), kNoValue);
    EXPECT_NEAR(GetHD(c, "A", "B"), hd, 1e-9);
    EXPECT_NEAR(GetVD(c, "B", "A"), -100 * std::cos(Qivutils::DMSToRad("089.00'00\"")), 1e-9);
    EXPECT_EQ(GetHD(c, "A", "Q"), 0);

    AddBearingToRawData(c, "A", "C", kPi / 2);
    // Row 2 is C, the second observation after the set-up.
    EXPECT_EQ(c.tables.gridCONTROL.TextMatrix(2, CtlBearing), "090.00'00\" (Assumed)");
    AddBearingToRawData(c, "C", "A", kPi / 2); // no such row: nothing written
    // The busy flag must be down even after a call that found no row to write.
    EXPECT_FALSE(c.run.bBusy);
}

} // namespace
} // namespace vn::compute
