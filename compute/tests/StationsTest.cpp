// The station table and station solving: status rules, hanging legs, resection and
// intersection through the resection library, the assumed start and heights.
#include "RawFixture.h"
#include "compute/ControlExtraction.h"
#include "compute/MensorControl.h"
#include "compute/StationDetermination.h"
#include "compute/StationSolving.h"
#include "compute/TableCells.h"
#include "core/QivAngles.h"
#include "core/QivGeometry.h"
#include "core/VbNumber.h"
#include "testsupport/RecordingFakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace vn::compute {
namespace {

using namespace modVarnelComps;
using Qivutils::kPi;
using test::RawBuilder;
using vn::grid::Grid;

// ObserveStation passes a bearing minus the circle orientation, which can be negative. Normalising
// first brings it into one full circle, so that the text is a reading an instrument could show.
std::string StationDms(double radians) {
    return Qivutils::RadToDMS(Qivutils::NormaliseAngle(radians), true, 2);
}
std::string Text(double value) {
    return vb::NumberText(value);
}

// A true plan position. ObserveStation derives the readings from these coordinates, and the
// resection and intersection tests then compare the solved station with the same coordinates.
struct Point {
    std::string name;
    double E, N;
};

// Simulated readings from a station with circle orientation o (no noise).
void ObserveStation(RawBuilder& raw, const Point& at, const std::vector<Point>& targets, double o,
                    bool distances) {
    // One set-up row comes first and the sightings made from it follow, so the order of these
    // calls is what ties the targets to the station.
    raw.Setup(at.name, "1.500");
    for (const Point& t : targets) {
        // Subtracting o turns the bearing into a circle reading. With o = 0.5 (28.65 degrees), a
        // target due north reads 331.35 degrees and one due east 61.35. The difference is still 90
        // degrees, so the solving can use only the angles between targets until an orientation is
        // known.
        double bearing = Qivutils::GetBearing(at.E, at.N, t.E, t.N);
        double distance = Qivutils::Dist2D(at.E, at.N, t.E, t.N);
        // The vertical reading is a level 90 degrees, so the slope distance written here is also
        // the horizontal distance. Without distances the cell stays empty and the sighting counts
        // as an angle alone.
        raw.Control(t.name, "1.500", StationDms(bearing - o), "090.00'00\"", distances ? Text(distance) : "");
    }
}

// GoogleTest builds a new fixture for each test, so settings and module state do not carry over.
// The message fake is not handed to the computation, yet it receives its questions, so it has to
// exist while the solving runs. The mensor member outlives the Computation that a test body
// creates and that uses its control.
struct Stations : ::testing::Test {
    vn::test::RecordingProgramLog log;
    vn::test::RecordingMessageRoutine messages;
    CompSettings settings;
    CompModuleState module;
    MensorControl mensor;

    // Returns void because ASSERT_TRUE requires it. A library that does not load ends this
    // function, while the calling test carries on.
    void Solve(Computation& c) {
        ASSERT_TRUE(mensor.Load(VN_MENSOR_LIBRARY)) << mensor.Error();
        // The control is set before ResetStations because that call does the solving, and
        // resections need the control. GetRawData must come between the two, since it fills the
        // tables that the solving reads.
        c.mensor = mensor.Control();
        GetRawData(c);
        ResetStations(c, false);
    }
};

// Covers the case where no station is fixed: one station of each network gets assumed coordinates
// and the rest hang from it by bearing and distance.
TEST_F(Stations, NetworkWithoutFixedStationsStartsAtTheStartSettings) {
    RawBuilder raw;
    ObserveStation(raw, {"A", 0, 0}, {{"B", 0, 100}, {"C", 100, 0}}, 0.5, true);
    ObserveStation(raw, {"X", 0, 0}, {{"Y", 30, 40}}, 0, true); // a second, unconnected network
    // With this off, the first line takes StartBrg, here due east, instead of following its circle
    // reading of about 331 degrees.
    settings.StartChkUseHA = false;
    settings.StartBrg = kPi / 2;
    Computation c(raw.grid(), settings, module);
    Solve(c);

    StnInfo a = GetStnInfo(c, "A"), b = GetStnInfo(c, "B"), cc = GetStnInfo(c, "C");
    EXPECT_EQ(a.status, "UNK");
    // A takes the start coordinates 1000, 2000. B lies 100 along the eastward start bearing, at
    // 1100, 2000. C reads 90 degrees more than B, so its bearing is 180 degrees and it lands at
    // 1000, 1900.
    EXPECT_NEAR(a.E, 1000, 1e-9);
    EXPECT_NEAR(a.N, 2000, 1e-9);
    EXPECT_EQ(b.status, "FLY");
    EXPECT_NEAR(b.E, 1100, 1e-6) << "B along StartBrg";
    EXPECT_NEAR(b.N, 2000, 1e-6);
    EXPECT_EQ(cc.status, "FLY");
    EXPECT_NEAR(cc.E, 1000, 1e-6) << "C 90 degrees clockwise of B";
    EXPECT_NEAR(cc.N, 1900, 1e-6);
    StnInfo x = GetStnInfo(c, "X");
    EXPECT_EQ(x.status, "UNK");
    EXPECT_NEAR(x.E, 2000, 1e-6) << "the second network 1000 m along StartBrg";
    EXPECT_NEAR(x.N, 2000, 1e-6);
    // The bearing taken from the settings carries a mark in its own text. A reset later finds
    // assumed bearings by this mark, so its wording matters beyond display.
    EXPECT_NE(c.tables.gridCONTROL.TextMatrix(1, CtlBearing).find("(Assumed)"), std::string::npos);
    EXPECT_EQ(a.Z, 50) << "no fixed height: the datum is StartZ";
}

// O has 0 for every coordinate and P has 0 for its easting, so a rule that read 0 as "no value"
// would lose both. An empty cell, like P's height, is what means unknown. Q reads 90 degrees more
// than P, which lies due north, and so lands at 100, 0.
TEST_F(Stations, ZeroIsARealCoordinate) {
    RawBuilder raw;
    raw.Station("O", "0", "0", "0");
    raw.Station("P", "0", "100", "");
    ObserveStation(raw, {"O", 0, 0}, {{"P", 0, 100}, {"Q", 100, 0}}, 0.2, true);
    Computation c(raw.grid(), settings, module);
    Solve(c);
    StnInfo o = GetStnInfo(c, "O"), q = GetStnInfo(c, "Q");
    EXPECT_EQ(o.status, "FIX");
    EXPECT_EQ(o.E, 0);
    EXPECT_EQ(o.Z, 0) << "a height of 0 is a height";
    EXPECT_EQ(q.status, "FLY");
    EXPECT_NEAR(q.E, 100, 1e-6);
    EXPECT_NEAR(q.N, 0, 1e-6);
    EXPECT_EQ(GetStnInfo(c, "P").Z, kNoValue) << "a height nothing reached stays unknown";
    // An unknown height is held in the cell as the text -999 and not as an empty cell, and
    // GetStnInfo reports it as kNoValue.
    EXPECT_EQ(c.tables.STNGrid.TextMatrix(2, StnZ), "-999");
}

TEST_F(Stations, FixedControlIsNeverMovedByAComputedResult) {
    RawBuilder raw;
    raw.Station("H", "0", "0", "5"); // fixes the heights, so F stays fixed in plan only
    raw.Station("F", "500", "600", "");
    Computation c(raw.grid(), settings, module);
    GetRawData(c);
    // A computed position 10 away on both axes is offered to a station fixed in plan. The stored
    // position and status stay, and one feedback entry naming the station reports the refusal.
    UpdateStation(c, "F", 510, 610, kNoValue, "FLY");
    StnInfo f = GetStnInfo(c, "F");
    EXPECT_EQ(f.status, "FIX-EN");
    EXPECT_EQ(f.E, 500);
    ASSERT_EQ(c.feedback.size(), 1u);
    EXPECT_NE(c.feedback[0].find("F"), std::string::npos);
    // kNoValue for E and N offers a height alone. The height is stored although the word FIX-Z is
    // not, because a fixed plan word gives way only to FIX.
    UpdateStation(c, "F", kNoValue, kNoValue, 12.5, "FIX-Z");
    EXPECT_EQ(GetStnInfo(c, "F").status, "FIX-EN") << "the elevation is written, the status kept";
    EXPECT_EQ(GetStnInfo(c, "F").Z, 12.5);
    // The plain word FIX is the one that may move a fixed station, so 501 replaces 500 where FLY
    // had failed.
    UpdateStation(c, "F", 501, 601, kNoValue, "FIX");
    EXPECT_EQ(GetStnInfo(c, "F").E, 501) << "the user's FIX replaces it";
}

TEST_F(Stations, AHeightRowThenAFullControlRowGivesFixedControl) {
    // A bench mark's elevation first, then its full coordinates: the station is
    // fixed control, so neither a computed position nor the traverse search treats
    // it as a station to solve.
    RawBuilder raw;
    // This row enters G by its height alone, with no plan position. The next row names the same
    // station again, and both must end in one entry with the status FIX.
    raw.Station("G", "", "", "7");
    raw.Station("G", "300", "400", "7");
    Computation c(raw.grid(), settings, module);
    GetRawData(c);
    EXPECT_EQ(GetStnInfo(c, "G").status, "FIX");
    // An adjusted position 10 away tests that the merged status really protects the coordinates,
    // and not just that the right word is shown.
    UpdateStation(c, "G", 310, 410, kNoValue, "ADJ");
    StnInfo g = GetStnInfo(c, "G");
    EXPECT_EQ(g.status, "FIX");
    EXPECT_EQ(g.E, 300);
    EXPECT_EQ(g.N, 400);
}

// Pairs an existing status with a new word. The order counts: FIX-EN over FIX-Z gives FIX, but
// FIX-Z over FIX-EN leaves FIX-EN.
TEST_F(Stations, StatusWordsCombine) {
    struct Case {
        const char* before;
        const char* word;
        const char* after;
    };
    const Case cases[] = {{"FIX-Z", "FIX-EN", "FIX"}, {"FIX-EN", "FIX-Z", "FIX-EN"},
                          {"", "FIX-Z", "FIX-Z"},     {"FIX-Z", "RES", "RES(FIX-Z)"},
                          {"TRV", "ADJ", "ADJ"},      {"FIX", "TRV", "FIX"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.before) + " + " + k.word);
        RawBuilder raw;
        Computation c(raw.grid(), settings, module);
        // The raw table is empty, so this call creates S as the first station row, which is why
        // the status cell below is addressed as row 1.
        UpdateStation(c, "S", 1, 2, 3, k.before);
        // For the empty case the cell is cleared directly, so the second word meets an empty
        // status whatever the first call wrote.
        if (std::string(k.before).empty()) c.tables.STNGrid.SetTextMatrix(1, StnStatus, "");
        // With kNoValue for all three coordinates, the status word is the only thing this call
        // brings.
        UpdateStation(c, "S", kNoValue, kNoValue, kNoValue, k.word);
        EXPECT_EQ(GetStnInfo(c, "S").status, k.after);
    }
}

// S measures three angles to known stations and no distance, so it can only be resected. X is
// sighted from two known stations and has no readings of its own, so it can only be intersected.
TEST_F(Stations, ResectionFromThreeAnglesAndIntersectionFromTwoStations) {
    const Point truth{"S", 1234.5, 2345.6};
    const std::vector<Point> known = {{"K1", 1000, 2600}, {"K2", 1500, 2500}, {"K3", 1300, 2000}};
    RawBuilder raw;
    for (const Point& k : known) raw.Station(k.name, Text(k.E), Text(k.N), "10");
    ObserveStation(raw, truth, known, 1.0, false);
    // X is seen from K1 and K2 only (angles against a fixed backsight each).
    const Point x{"X", 1250, 2800};
    // K1 and K2 each sight the other as well as X. As both are fixed, that backsight gives the
    // orientation of the circle, and the reading to X then becomes a bearing. The orientations 0.3
    // and 2.3 differ, so raw readings could not pass for bearings.
    ObserveStation(raw, known[0], {known[1], x}, 0.3, false);
    ObserveStation(raw, known[1], {known[0], x}, 2.3, false);
    Computation c(raw.grid(), settings, module);
    Solve(c);
    StnInfo s = GetStnInfo(c, "S");
    EXPECT_EQ(s.status, "RES");
    // The angles went through degree text, which rounds them, so the tolerance is wider than in
    // the tests with distances.
    EXPECT_NEAR(s.E, truth.E, 1e-3);
    EXPECT_NEAR(s.N, truth.N, 1e-3);
    StnInfo xi = GetStnInfo(c, "X");
    EXPECT_EQ(xi.status, "INT");
    EXPECT_NEAR(xi.E, x.E, 1e-3);
    EXPECT_NEAR(xi.N, x.N, 1e-3);
}

// Targets 20 km away, 120 degrees apart: a sound geometry whose predicted error at 1"
// passes 0.1 m. The station is placed, as a provisional position with a note.
TEST_F(Stations, AWeakResectionPlacesTheStationWithANote) {
    const Point truth{"S", 500000, 300000};
    std::vector<Point> known;
    // Spreads the targets evenly on a circle around S. For 10 degrees the target lies 3472.96 east
    // and 19696.16 north of S. One second of arc over 20 km is 20000 / 206265, about 0.097 m, so
    // distance alone makes this resection weak.
    for (double degrees : {10.0, 130.0, 250.0}) {
        const double b = degrees * kPi / 180;
        known.push_back({"K" + Text(degrees), truth.E + 20000 * std::sin(b), truth.N + 20000 * std::cos(b)});
    }
    RawBuilder raw;
    for (const Point& k : known) raw.Station(k.name, Text(k.E), Text(k.N), "10");
    ObserveStation(raw, truth, known, 0.7, false);
    Computation c(raw.grid(), settings, module);
    Solve(c);
    StnInfo s = GetStnInfo(c, "S");
    EXPECT_EQ(s.status, "RES");
    EXPECT_NEAR(s.E, truth.E, 0.1);
    EXPECT_NEAR(s.N, truth.N, 0.1);
    // The status is the ordinary RES, so this single feedback entry is what tells the user that
    // the position is provisional.
    ASSERT_EQ(c.feedback.size(), 1u);
    EXPECT_NE(c.feedback[0].find("Station S is placed by a weak resection"), std::string::npos)
        << c.feedback[0];
}

TEST_F(Stations, HeightDatumOnTheFirstPlanFixedStation) {
    RawBuilder raw;
    raw.Station("A", "100", "100", "");
    raw.Station("B", "200", "100", "");
    Computation c(raw.grid(), settings, module);
    GetRawData(c);
    // Called directly, without solving. There are no observations, so B's height cannot have come
    // through a sight from A. A, the first station fixed in plan, takes StartZ and becomes FIX.
    ComputeHeights(c);
    EXPECT_EQ(GetStnInfo(c, "A").status, "FIX");
    EXPECT_EQ(GetStnInfo(c, "A").Z, 50);
    EXPECT_EQ(GetStnInfo(c, "B").Z, 50) << "nothing fixed a height: all hang from StartZ";
}

TEST_F(Stations, AnsweringNoToTheTimeQuestionEndsSolving) {
    RawBuilder raw;
    ObserveStation(raw, {"A", 0, 0}, {{"B", 0, 100}}, 0, true);
    ObserveStation(raw, {"X", 0, 0}, {{"Y", 0, 100}}, 0, true);
    Computation c(raw.grid(), settings, module);
    // A limit of zero seconds makes the question due at once, so the test need not wait. The
    // queued answer must be set before the solving starts.
    c.continueQuestionAfter = std::chrono::seconds(0);
    messages.answers = {vb::No};
    GetRawData(c);
    ResetStations(c, false);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].buttons, 36);
    EXPECT_EQ(messages.messages[0].title, "Computations Warning");
    // A had already received its assumed start when the solving stopped, so it stays in the table,
    // while B had no position yet and its row is removed.
    EXPECT_EQ(GetStnInfo(c, "A").status, "UNK");
    EXPECT_EQ(StationRow(c, "B"), -1) << "stations left unsolved are removed";
}

// Which stations the observations fix to the fixed ones, read straight from
// the station and control tables: each station taken up once as it becomes
// determined gives what rounds over every observation give, chains that take
// several rounds and set-ups whose observations name two stations included.
struct Determining : Stations {
    // Sightings with the same setup text form one set-up, even where their from stations differ.
    // The letters in how combine: "ad" has both an angle and a distance, and "adx" has both but is
    // not ticked for use.
    struct Sighting {
        std::string setup, from, to;
        std::string how; // "a" an angle, "d" a distance, "x" not used
    };

    // The stations as "NAME:STATUS", an empty status for one not placed.
    std::unique_ptr<Computation> Run(const std::vector<std::string>& stations,
                                     const std::vector<Sighting>& sightings, bool resects) {
        // The rows are written straight into the tables, without GetRawData, so a case controls
        // exactly which statuses and observations are present. The raw table stays empty.
        auto c = std::make_unique<Computation>(raw.grid(), settings, module);
        Grid& s = c->tables.STNGrid;
        for (const std::string& station : stations) {
            const int row = InsertRow(s);
            // Each entry needs its colon, even with an empty status. Without one, npos + 1 wraps
            // to 0 and the whole entry would be taken as the status.
            const std::size_t colon = station.find(':');
            s.SetTextMatrix(row, StnName, station.substr(0, colon));
            s.SetTextMatrix(row, StnStatus, station.substr(colon + 1));
        }
        Grid& g = c->tables.gridCONTROL;
        for (const Sighting& o : sightings) {
            const int row = InsertRow(g);
            g.SetTextMatrix(row, CtlSetup, o.setup);
            g.SetTextMatrix(row, CtlFrom, o.from);
            g.SetTextMatrix(row, CtlTo, o.to);
            // Each angle and distance has the same value, so the result can depend only on which
            // readings are present, not on where the stations lie.
            if (o.how.find('a') != std::string::npos) g.SetTextMatrix(row, CtlHA, "010.00'00\"");
            if (o.how.find('d') != std::string::npos) g.SetTextMatrix(row, CtlSD, "100.000");
            SetTicked(g, row, o.how.find('x') == std::string::npos);
        }
        if (resects) {
            // EXPECT is used because ASSERT cannot appear in a function that returns a value.
            EXPECT_TRUE(mensor.Load(VN_MENSOR_LIBRARY)) << mensor.Error();
            c->mensor = mensor.Control();
        }
        return c;
    }

    RawBuilder raw;
};

TEST_F(Determining, EachStationTakenUpOnceMatchesRoundsOverEveryObservation) {
    struct Case {
        const char* name;
        std::vector<std::string> stations;
        std::vector<Sighting> sightings;
        std::vector<std::string> withResection, without; // undetermined, in table order
    };
    // In the first case, B is fixed from A, then C from B, although the list runs the other way. D
    // has an angle without a distance, and E is not observed, so both remain. The cases with two
    // lists that differ show that intersections need the control as well as resections, and that a
    // station depending on one, such as Q, remains with it.
    const Case cases[] = {
        {"a chain of polar legs, listed backwards, ending in an angle alone",
         {"A:FIX", "B:FLY", "C:FLY", "D:FLY", "E:FLY"},
         {{"3", "C", "D", "a"}, {"2", "B", "C", "ad"}, {"1", "A", "B", "ad"}},
         {"D", "E"},
         {"D", "E"}},
        {"a distance measured the other way",
         {"A:FIX-EN", "B:FLY"},
         {{"1", "A", "B", "a"}, {"2", "B", "A", "d"}},
         {},
         {}},
        {"an unused observation places nothing", {"A:FIX", "B:FLY"}, {{"1", "A", "B", "adx"}}, {"B"}, {"B"}},
        {"an intersection, and a leg on from it",
         {"A:FIX", "B:FIX", "P:INT", "Q:FLY"},
         {{"1", "A", "P", "a"}, {"2", "B", "P", "a"}, {"3", "P", "Q", "ad"}},
         {},
         {"P", "Q"}},
        {"a resection on three angles",
         {"A:FIX", "B:FIX", "C:FIX", "S:RES"},
         {{"1", "S", "A", "a"}, {"1", "S", "B", "a"}, {"1", "S", "C", "a"}},
         {},
         {"S"}},
        {"two angles, or one fixed station measured, resect nothing",
         {"A:FIX", "B:FIX", "S:RES", "T:FLY"},
         {{"1", "S", "A", "a"}, {"1", "S", "B", "a"}, {"2", "T", "A", "ad"}},
         {"S", "T"},
         {"S", "T"}},
        {"a resection to stations determined in later rounds",
         {"S:RES", "A:FIX", "B:FLY", "C:FLY"},
         {{"1", "S", "C", "ad"}, {"1", "S", "B", "a"}, {"2", "B", "C", "ad"}, {"3", "A", "B", "ad"}},
         {},
         {"S"}},
        // The set-up's count takes in both stations; the last one it names is resected.
        {"a set-up whose observations name two stations",
         {"A:FIX", "B:FIX", "C:FIX", "S:RES", "T:RES"},
         {{"1", "S", "A", "a"}, {"1", "T", "B", "a"}, {"1", "S", "C", "a"}},
         {"T"},
         {"S", "T"}},
    };
    for (const Case& test : cases)
        for (const bool resects : {true, false}) {
            SCOPED_TRACE(std::string(test.name) + (resects ? "" : ", without the resection control"));
            auto c = Run(test.stations, test.sightings, resects);
            // The default path is held to the lists written by hand and the rounds are held to the
            // same lists. The random networks below compare the two paths only with each other, so
            // an error common to both would show here alone.
            EXPECT_EQ(UndeterminedStations(*c), resects ? test.withResection : test.without);
            EXPECT_EQ(UndeterminedStations(*c, DeterminationPath::Rounds),
                      resects ? test.withResection : test.without);
        }

    // Small networks drawn at random, some set-ups naming two stations.
    std::mt19937 random(169);
    // Returns 0 to n - 1, and n must not be 0. The generator has a fixed seed and plain modulo is
    // used, so each run draws the same networks. Adding, removing or reordering a pick call
    // changes the networks drawn after it.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Repeated entries set the odds: an angle alone and an angle with distance each come up two
    // times in six, a distance alone and an unused sighting once each.
    const char* how[] = {"a", "ad", "d", "ad", "a", "adx"};
    for (int round = 0; round < 400; ++round) {
        std::vector<std::string> names, stations;
        for (int i = 0; i < 8; ++i) names.push_back(std::string(1, static_cast<char>('A' + i)));
        // A quarter of the stations are fixed, one in eight has an empty status (3/4 of 1/6), and
        // the remaining five in eight are FLY.
        for (const std::string& name : names)
            stations.push_back(name + (pick(4) == 0 ? ":FIX" : pick(6) == 0 ? ":" : ":FLY"));
        std::vector<Sighting> sightings;
        for (int setup = 1, setups = 1 + pick(8); setup <= setups; ++setup) {
            const std::string from = names[static_cast<std::size_t>(pick(8))];
            for (int k = 0, targets = 1 + pick(4); k < targets; ++k) {
                // About one sighting in ten draws its from station anew, which gives set-ups
                // naming two stations. The target is drawn from the same eight names, so a station
                // may also sight itself or repeat a target.
                const std::string& at = pick(10) == 0 ? names[static_cast<std::size_t>(pick(8))] : from;
                sightings.push_back(
                    {std::to_string(setup), at, names[static_cast<std::size_t>(pick(8))], how[pick(6)]});
            }
        }
        for (const bool resects : {true, false}) {
            SCOPED_TRACE("random network " + std::to_string(round) + (resects ? "" : ", no resections"));
            auto c = Run(stations, sightings, resects);
            EXPECT_EQ(UndeterminedStations(*c), UndeterminedStations(*c, DeterminationPath::Rounds));
        }
    }
}

} // namespace
} // namespace vn::compute
