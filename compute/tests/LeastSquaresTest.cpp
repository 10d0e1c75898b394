// The least-squares run: the data file byte for byte, the library called by name,
// the listing read back, and the failures that leave the tables as they were.
#include "compute/LeastSquares.h"
#include "RawFixture.h"
#include "compute/ControlExtraction.h"
#include "compute/MensorControl.h"
#include "compute/StationSolving.h"
#include "compute/TableCells.h"
#include "core/QivAngles.h"
#include "core/QivGeometry.h"
#include "core/VbNumber.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace vn::compute {
namespace {

using namespace modVarnelComps;
using test::RawBuilder;
using vn::grid::Grid;
namespace fs = std::filesystem;

// A point with its exact coordinates. The readings are worked out from these, and the adjusted
// results are compared with them.
struct Truth {
    std::string name;
    double E, N, Z;
};

// Brings the angle into one full circle first, since callers pass sums and differences such as a
// reading plus half a circle.
std::string Dms(double radians) {
    return Qivutils::RadToDMS(Qivutils::NormaliseAngle(radians));
}

using vn::test::ReadFile;

// Readings from a station to its targets, with normal noise of the given seconds
// and millimetres (none when both are 0); circle orientation o; horizontal angles
// written to a tenth of a second or, with wholeSeconds, to the second.
void ObserveTruth(RawBuilder& raw, const Truth& at, const std::vector<Truth>& targets, double o,
                  std::mt19937& random, double seconds, double mm, bool wholeSeconds = false) {
    // 206264.8063 is the number of seconds in a radian, so 1" becomes about 0.00000485. The tiny
    // addend keeps the deviation above zero, which normal_distribution requires, and is far below
    // the digits written when no noise is asked for.
    std::normal_distribution<double> angleNoise(0, seconds / 206264.8063 + 1e-15),
        lengthNoise(0, mm / 1000 + 1e-15);
    // Instrument and target heights are both 1.500, so they cancel and the measured height
    // difference is that of the points themselves.
    raw.Setup(at.name, "1.500");
    for (const Truth& t : targets) {
        double h = Qivutils::Dist2D(at.E, at.N, t.E, t.N), dz = t.Z - at.Z;
        // The circle reads the bearing less o, so o is the correction the adjustment has to find
        // for this set-up. The three noise draws stand in separate statements, which fixes their
        // order: the same seed gives the same readings.
        double HA = Qivutils::GetBearing(at.E, at.N, t.E, t.N) - o + angleNoise(random);
        // The zenith angle counts from straight up: 90 degrees for a level sight, less for a
        // higher target and more for a lower one. With h = 100 and dz = 1 it is about 89.43
        // degrees.
        double VA = std::atan2(h, dz) + angleNoise(random);
        double SD = std::hypot(h, dz) + lengthNoise(random);
        raw.Control(t.name, "1.500",
                    wholeSeconds ? Qivutils::RadToDMS(Qivutils::NormaliseAngle(HA))
                                 : Qivutils::RadToDMS(Qivutils::NormaliseAngle(HA), true, 1),
                    Qivutils::RadToDMS(VA, true, 1), vb::FormatFixed(SD, 4));
    }
}

// The loaded control library and the folder are members because the computation uses both
// throughout a test. folder is derived from temp and must be declared after it.
struct LeastSquares : ::testing::Test {
    vn::test::RecordingProgramLog log;
    vn::test::RecordingMessageRoutine messages;
    CompSettings settings;
    CompModuleState module;
    MensorControl mensor;
    vn::test::TempFolder temp;
    std::string folder = temp.path().string();

    // The library paths and the work folder must be set before the raw data is read and the
    // stations are reset, as working out heights may already run the level adjustment. The fixed
    // date keeps the data file the same from day to day.
    void Prepare(Computation& c) {
        ASSERT_TRUE(mensor.Load(VN_MENSOR_LIBRARY)) << mensor.Error();
        c.mensor = mensor.Control();
        c.workFolder = folder;
        c.netadjPath = VN_NETADJ_LIBRARY;
        c.lsqDate = "12/12/2026";
        GetRawData(c);
        ResetStations(c, false);
    }
};

TEST_F(LeastSquares, OneFixedStationAndOneFixedBearingWriteTheGoldenDataFile) {
    RawBuilder raw;
    raw.Station("A", "1000", "2000", "50");
    // Both noise levels are 0 below, so the readings are exact and the data file can be compared
    // byte for byte.
    std::mt19937 random(1);
    ObserveTruth(raw, {"A", 1000, 2000, 50}, {{"B", 1000, 2100, 51}, {"C", 1080, 1940, -2.5}}, 0, random, 0,
                 0);
    ObserveTruth(raw, {"B", 1000, 2100, 51}, {{"A", 1000, 2000, 50}, {"C", 1080, 1940, -2.5}}, 0.3, random, 0,
                 0);
    Computation c(raw.grid(), settings, module);
    Prepare(c);
    c.netadjPath = folder + "/no-such-library.so"; // the file is the point here, not the run
    Grid& control = c.tables.gridCONTROL;
    // Row 1 must be A to B before its bearing is fixed. B lies due north of A, so the bearing set
    // next, zero, is the true one.
    ASSERT_EQ(control.TextMatrix(1, CtlTo), "B");
    control.SetTextMatrix(1, CtlBearing, "000.00'00\"");
    // One observation of the second set-up on face two.
    control.SetTextMatrix(4, CtlHA, Dms(Qivutils::DMSToRad(control.TextMatrix(4, CtlHA)) + Qivutils::kPi));
    // On face two the horizontal circle is half a turn on and the vertical angle is 360 degrees
    // less the face-one value. Row 4 is the sight from B to C.
    control.SetTextMatrix(4, CtlVA,
                          Dms(2 * Qivutils::kPi - Qivutils::DMSToRad(control.TextMatrix(4, CtlVA))));
    DoLeastSquares(c, kLsqPlan);

    std::string golden =
        ReadFile(std::string(std::getenv("VN_SOURCE_DIR")) + "/compute/tests/data/lsq_plan.txt");
    // An empty reference would match an empty output, so it is ruled out first.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(ReadFile(folder + "/UPlan.txt"), golden);
    ASSERT_FALSE(messages.messages.empty()) << "the missing library is reported";
    EXPECT_NE(messages.messages.back().prompt.find("no-such-library.so"), std::string::npos);
    // The listing is created empty before the library is loaded, so a listing left by an earlier
    // run cannot be taken for the result of this one.
    EXPECT_TRUE(fs::exists(folder + "/BPlan.txt") && fs::file_size(folder + "/BPlan.txt") == 0);
}

// A network with known truth: two fixed stations, three unknown, every set-up
// observing its neighbours with 1" and 1 mm of noise.
const std::vector<Truth> kNetwork = {{"A", 1000, 2000, 50},
                                     {"B", 1300, 2050, 52},
                                     {"P", 1150, 2200, 51.2},
                                     {"Q", 1210, 1880, 48.7},
                                     {"R", 1420, 2260, 53.9}};

// Only A and B get station records, which makes them the fixed points. Five set-ups with four
// targets each give twenty control rows.
RawBuilder NetworkObservations(std::mt19937& random, bool wholeSeconds = false) {
    RawBuilder raw;
    raw.Station("A", "1000", "2000", "50");
    raw.Station("B", "1300", "2050", "52");
    double o = 0.1;
    for (const Truth& at : kNetwork) {
        std::vector<Truth> targets;
        for (const Truth& t : kNetwork)
            if (t.name != at.name) targets.push_back(t);
        // The orientation is raised before it is passed, so the set-ups get 0.8, 1.5, 2.2, 2.9 and
        // 3.6 radians. No two share one, so a mixed-up correction would show.
        ObserveTruth(raw, at, targets, o += 0.7, random, 1, 1, wholeSeconds);
    }
    return raw;
}

TEST_F(LeastSquares, NetworkAdjustsToTheTruthWithinTheNoise) {
    std::mt19937 random(7);
    RawBuilder raw = NetworkObservations(random);
    Computation c(raw.grid(), settings, module);
    Prepare(c);
    btnLsq_Click_Handler(c);
    // A run that succeeds says nothing, so a message is reported as a failure along with its text.
    for (const auto& m : messages.messages) ADD_FAILURE() << "message: " << m.prompt;
    for (const Truth& t : kNetwork) {
        StnInfo s = GetStnInfo(c, t.name);
        // One second over the 494 m from A to R is about 2.4 mm, which with 1 mm in the lengths
        // stays within 5 mm for the position; levels get twice that.
        EXPECT_NEAR(s.E, t.E, 0.005) << t.name;
        EXPECT_NEAR(s.N, t.N, 0.005) << t.name;
        EXPECT_NEAR(s.Z, t.Z, 0.01) << t.name;
        int row = StationRow(c, t.name);
        if (t.name == "A" || t.name == "B") {
            EXPECT_EQ(s.status, "FIX") << "a fixed station keeps its status";
            // Compared exactly: a fixed station must not move even by a rounding.
            EXPECT_EQ(s.E, t.E) << "and its coordinates";
            continue;
        }
        EXPECT_TRUE(s.status.ends_with("(LSQ)")) << t.name << " " << s.status;
        EXPECT_GT(CellNumber(c.tables.STNGrid, row, StnEllMaj), 0) << t.name << " has an error ellipse";
        EXPECT_FALSE(c.tables.STNGrid.TextMatrix(row, StnEllBrg).empty());
    }
    const Grid& control = c.tables.gridCONTROL;
    for (int r = 1; r < control.Rows(); ++r)
        EXPECT_FALSE(control.TextMatrix(r, CtlCircleCorrection).empty()) << "row " << r;
    EXPECT_FALSE(c.lsqProgress.empty()) << "the library's progress lines are kept";
    EXPECT_EQ(raw.grid().TextMatrix(1, 1), "A") << "the raw grid is not written by the run";
}

TEST_F(LeastSquares, FailuresStopWithAMessageAndChangeNothing) {
    struct Case {
        const char* name;
        // Brings one fault into a run that is otherwise ready. The lambdas capture nothing, so
        // they convert to plain function pointers.
        void (*spoil)(Computation&, const std::string& folder);
        const char* message; // a part of the message expected
    };
    const Case cases[] = {
        {"station missing from the station table",
         [](Computation& c, const std::string&) { c.tables.gridCONTROL.SetTextMatrix(2, CtlTo, "ZZ"); },
         "\"ZZ\""},
        {"library not found",
         [](Computation& c, const std::string& folder) { c.netadjPath = folder + "/libNone.so"; },
         "libNone.so"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::mt19937 random(7);
        RawBuilder raw = NetworkObservations(random);
        Computation c(raw.grid(), settings, module);
        Prepare(c);
        messages.messages.clear();
        // Copies, so that the tables can be compared with their state before the run.
        Grid stationsBefore = c.tables.STNGrid, controlBefore = c.tables.gridCONTROL, rawBefore = raw.grid();
        test.spoil(c, folder);
        // Taken again because the first case spoils this very table; the comparison must show what
        // the run changed, not what the test did.
        controlBefore = c.tables.gridCONTROL;
        DoLeastSquares(c, kLsqPlan);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_NE(messages.messages[0].prompt.find(test.message), std::string::npos)
            << messages.messages[0].prompt;
        EXPECT_TRUE(c.tables.STNGrid == stationsBefore);
        EXPECT_TRUE(c.tables.gridCONTROL == controlBefore);
        EXPECT_TRUE(raw.grid() == rawBefore);
    }
}

TEST_F(LeastSquares, NumericChangePointsBecomeOneTempStationPerRowAndAreReused) {
    RawBuilder raw;
    raw.Station("A", "", "", "10.000");
    // A -> 1 -> 2 -> A: true heights 1 = 11.233, 2 = 9.875.
    raw.Level("A", "LevelBS", "1.402");
    raw.Level("1", "LevelFS", "0.169");
    raw.Level("1", "LevelBS", "0.950");
    raw.Level("2", "LevelFS", "2.308");
    raw.Level("2", "LevelBS", "1.500");
    raw.Level("A", "LevelFS", "1.376");
    Computation c(raw.grid(), settings, module);
    Prepare(c); // the heights run the level adjustment
    for (const auto& m : messages.messages) ADD_FAILURE() << "message: " << m.prompt;
    const Grid& book = c.tables.VSLevel;
    const Grid& stations = c.tables.STNGrid;
    // stations is a reference, so only the saved count tells the table before the second run from
    // the table after it.
    int rows = stations.Rows(), temps = 0;
    for (int r = 1; r < stations.Rows(); ++r) {
        // A numeric point may stand for a different place each time it occurs, so each book row
        // gets a hidden station of its own instead of one shared by number.
        if (stations.TextMatrix(r, StnStatus) != "Temp") continue;
        ++temps;
        EXPECT_TRUE(stations.RowHidden(r));
    }
    EXPECT_GE(temps, 2);
    for (int r = 1; r < book.Rows(); ++r) {
        std::string name = book.TextMatrix(r, LvPoint);
        if (name == "A") continue;
        // The name gets its row in the book: the point in row 2 becomes "1(2)" and the one in row
        // 3 "2(3)".
        EXPECT_EQ(name, name.substr(0, 1) + "(" + std::to_string(r) + ")") << "row " << r;
        double truth = name[0] == '1' ? 11.233 : 9.875;
        // The loop closes at 9.875 + 1.500 - 1.376 = 9.999, 1 mm short of A's 10.000. The
        // adjustment spreads that over the legs, hence the 3 mm tolerance.
        EXPECT_NEAR(CellNumber(book, r, LvLevel), truth, 0.003) << name;
    }
    DoLeastSquares(c, kLsqLevels);
    EXPECT_EQ(stations.Rows(), rows) << "a second run reuses the Temp stations";
    EXPECT_NE(ReadFile(folder + "/Uelev.txt").find("GEOM"), std::string::npos);
}

// The known points' lines of a data file (after the first column header, up to
// the empty line that ends them), each padded to the header's width.
std::vector<std::string> KnownLines(const std::string& data) {
    std::vector<std::string> known;
    // Finds the header, then the end of its line, and starts just after it.
    std::istringstream lines(data.substr(data.find('\n', data.find("' PKT.NR")) + 1));
    for (std::string line; std::getline(lines, line);) {
        // Lines end in CR LF and getline removes only the LF. A CR left behind would keep an empty
        // line from looking empty, and the block would not end.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() && known.empty()) continue;
        if (line.empty()) break;
        // Trailing blanks may be missing from a line; the padding lets callers cut fixed columns
        // without running past the end.
        line.resize(std::max<std::size_t>(line.size(), 79), ' ');
        known.push_back(line);
    }
    return known;
}

// The known points' levels read at the columns the data file's header gives
// them (commas at 10, 23, 36, 47).
std::vector<std::string> KnownLevelFields(const std::string& data) {
    std::vector<std::string> fields;
    // Positions count from 0, so the ten characters between the commas at 36 and 47 are 37 to 46.
    for (const std::string& line : KnownLines(data)) fields.push_back(line.substr(37, 10));
    return fields;
}

// A level network on fixed benchmarks above, at and below zero: the known
// levels reach the library in their column whatever their sign, the run holds
// them and the levelled points come out at their levels.
TEST_F(LeastSquares, FixedBenchmarksKeepTheirLevelsWhateverTheirSign) {
    for (const double datum : {12.5, 0.0, -1.0, -1234.5}) {
        SCOPED_TRACE(datum);
        const auto level = [&](double rise) { return vb::FormatFixed(datum + rise, 3); };
        RawBuilder raw;
        raw.Station("BM1", "", "", level(0));
        raw.Station("BM2", "", "", level(0.256));
        // BM1 -> 101 (IS) -> 102 -> BM2: 101 at datum, 102 at datum + 0.256.
        raw.Level("BM1", "LevelBS", "1.456");
        raw.Level("101", "LevelIS", "1.456");
        // The line of sight is datum + 1.456, which gives 102 a level of datum + 0.256. Two equal
        // sights of 0.900 then carry that to BM2, so the book closes exactly and the results can
        // be checked tightly.
        raw.Level("102", "LevelFS", "1.200");
        raw.Level("102", "LevelBS", "0.900");
        raw.Level("BM2", "LevelFS", "0.900");
        Computation c(raw.grid(), settings, module);
        Prepare(c);
        DoLeastSquares(c, kLsqLevels);
        const std::vector<std::string> known = KnownLevelFields(ReadFile(folder + "/Uelev.txt"));
        ASSERT_EQ(known.size(), 2u);
        EXPECT_NEAR(vb::Val(known[0]), datum, 1e-9) << "\"" << known[0] << "\"";
        EXPECT_NEAR(vb::Val(known[1]), datum + 0.256, 1e-9) << "\"" << known[1] << "\"";
        const Grid& book = c.tables.VSLevel;
        for (int r = 1; r < book.Rows(); ++r) {
            const std::string name = book.TextMatrix(r, LvPoint);
            // Only the start of the name is compared, because numeric points are renamed with
            // their book row, such as "101(2)".
            const double expected =
                name.starts_with("BM1") || name.starts_with("101") ? datum : datum + 0.256;
            EXPECT_NEAR(CellNumber(book, r, LvLevel), expected, 0.0005) << name;
        }
        const Grid& stations = c.tables.STNGrid;
        for (int r = 1; r < stations.Rows(); ++r)
            if (stations.TextMatrix(r, StnName).starts_with("BM"))
                EXPECT_NEAR(CellNumber(stations, r, StnZ),
                            stations.TextMatrix(r, StnName) == "BM1" ? datum : datum + 0.256, 1e-9);
    }
}

// A fixed station's negative coordinates and level stay in their columns of
// the known points' block.
TEST_F(LeastSquares, NegativeKnownCoordinatesStayInTheirColumns) {
    RawBuilder raw;
    raw.Station("A", "-1000", "-2000.5", "-50.25");
    std::mt19937 random(1);
    ObserveTruth(raw, {"A", -1000, -2000.5, -50.25}, {{"B", -1000, -1900, -49}, {"C", -920, -2060, -52.5}}, 0,
                 random, 0, 0);
    Computation c(raw.grid(), settings, module);
    Prepare(c);
    c.netadjPath = folder + "/no-such-library.so"; // the file is the point here, not the run
    // B has the same easting as A and a greater northing, so the zero bearing agrees with the
    // readings and gives the plan its direction.
    c.tables.gridCONTROL.SetTextMatrix(1, CtlBearing, "000.00'00\"");
    DoLeastSquares(c, kLsqPlan);
    const std::vector<std::string> lines = KnownLines(ReadFile(folder + "/UPlan.txt"));
    ASSERT_EQ(lines.size(), 1u);
    const std::string& known = lines[0];
    // The block lists the northing before the easting, so A's -2000.5 comes first and its -1000
    // second.
    EXPECT_EQ(vb::Val(known.substr(11, 12)), -2000.5) << known;
    EXPECT_EQ(vb::Val(known.substr(24, 12)), -1000) << known;
    EXPECT_EQ(vb::Val(known.substr(37, 10)), -50.25) << known;
}

// The listing's fields at 1-based, inclusive columns, and its words from a column on.
std::string Field(const std::string& line, size_t first, size_t last) {
    // Turns the 1-based, inclusive columns into a start and a length. A line that ends before the
    // field gives an empty text rather than an exception.
    return line.size() < first ? "" : vb::Trim(line.substr(first - 1, last - first + 1));
}

std::vector<std::string> WordsFrom(const std::string& line, size_t first) {
    std::istringstream words(line.size() < first ? "" : line.substr(first - 1));
    std::vector<std::string> out;
    for (std::string w; words >> w;) out.push_back(w);
    return out;
}

// What a listing's final coordinates and set-up blocks hold, and the listing with
// each point's ellipse axes made distinct (so that swapping them shows).
struct ListingValues {
    std::string text;
    struct Point {
        // The listing numbers a point by its row in the station table, so it can be looked up
        // there directly.
        int row;
        double E, N, major, minor;
        std::string bearing;
    };
    std::vector<Point> points;
    std::vector<std::pair<int, std::string>> orientations; // set-up station row, orientation
};

// Walks the listing line by line with two flags: the header opens the points block, the line after
// it is passed over, and an empty line closes it. Point lines are recorded and rewritten, set-up
// lines are recorded, and the rest is copied as it stands.
ListingValues DistinctAxes(const std::string& listing) {
    ListingValues v;
    std::istringstream lines(listing);
    bool inPoints = false, sawHeader = false;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with("' Pt.nr ")) {
            sawHeader = true;
        } else if (sawHeader && !inPoints) {
            // This line has to be used up here; being empty, it would otherwise close the block
            // before its first point.
            inPoints = true; // the line after the header
        } else if (inPoints && vb::Trim(line).empty()) {
            inPoints = sawHeader = false;
        } else if (inPoints && WordsFrom(line, 46).size() >= 4) {
            // The sizes grow with the number of points so far: 0.021 and 0.008, then 0.023 and
            // 0.009, then 0.025 and 0.010. No two points share an axis, and the major one is
            // always the larger.
            ListingValues::Point p{std::stoi(Field(line, 1, 10)),   vb::Val(Field(line, 12, 23)),
                                   vb::Val(Field(line, 25, 35)),    0.021 + 0.002 * v.points.size(),
                                   0.008 + 0.001 * v.points.size(), WordsFrom(line, 46)[3]};
            char axes[64];
            std::snprintf(axes, sizeof axes, " 0.004  %.3f  %.3f %s", p.major, p.minor, p.bearing.c_str());
            // Columns 1 to 45 keep the number and coordinates; the four words after them are
            // replaced in the same order. Three decimals hold the new axes exactly, so the values
            // recorded equal those written.
            line = line.substr(0, 45) + axes;
            v.points.push_back(p);
        } else if (line.size() > 22 && line[11] == '(') {
            v.orientations.push_back({std::stoi(Field(line, 1, 11)), Field(line, 13, 22)});
        }
        v.text += line + "\r\n";
    }
    return v;
}

// The listing read back: each adjusted station's position and ellipse as listed (the
// larger axis as the major), each set-up's control rows with its listed orientation
// (readings in whole seconds, which the listing's directions match).
TEST_F(LeastSquares, TheListingIsReadBackIntoTheTables) {
    std::mt19937 random(7);
    ListingValues listing;
    {
        RawBuilder raw = NetworkObservations(random, true);
        Computation c(raw.grid(), settings, module);
        Prepare(c);
        DoLeastSquares(c, kLsqPlan);
        listing = DistinctAxes(ReadFile(folder + "/BPlan.txt"));
    }
    // Three stations are unknown and all five are set-ups. This also shows that the listing was
    // parsed, as the loops below would pass on empty lists.
    ASSERT_EQ(listing.points.size(), 3u) << listing.text;
    ASSERT_EQ(listing.orientations.size(), kNetwork.size());

    // The generator starts again from the same seed, so the second run has the same stations, rows
    // and readings as the one that made the listing.
    random.seed(7);
    RawBuilder raw = NetworkObservations(random, true);
    Computation c(raw.grid(), settings, module);
    Prepare(c);
    c.netadjPath = VN_FAKE_NETADJ;
    const std::string prepared = folder + "/prepared.txt";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the library copies it.
    std::ofstream(prepared, std::ios::binary) << listing.text;
    setenv("VN_FAKE_LISTING", prepared.c_str(), 1);
    DoLeastSquares(c, kLsqPlan);
    // The variable belongs to the whole process, so it is removed to keep later tests from seeing
    // this listing.
    unsetenv("VN_FAKE_LISTING");
    for (const auto& m : messages.messages) ADD_FAILURE() << "message: " << m.prompt;

    const Grid& stations = c.tables.STNGrid;
    for (const ListingValues::Point& p : listing.points) {
        SCOPED_TRACE(stations.TextMatrix(p.row, StnName));
        EXPECT_NEAR(CellNumber(stations, p.row, StnE), p.E, 1e-9);
        EXPECT_NEAR(CellNumber(stations, p.row, StnN), p.N, 1e-9);
        EXPECT_NEAR(CellNumber(stations, p.row, StnEllMaj), p.major, 1e-9);
        EXPECT_NEAR(CellNumber(stations, p.row, StnEllMin), p.minor, 1e-9);
        EXPECT_EQ(stations.TextMatrix(p.row, StnEllBrg), p.bearing);
    }
    const Grid& control = c.tables.gridCONTROL;
    int checked = 0;
    for (const auto& [row, orientation] : listing.orientations) {
        const std::string name = stations.TextMatrix(row, StnName);
        for (int r = 1; r < control.Rows(); ++r) {
            if (control.TextMatrix(r, CtlFrom) != name) continue;
            // The listed text goes through radians and back so that both sides have the same
            // format.
            EXPECT_EQ(control.TextMatrix(r, CtlCircleCorrection),
                      Qivutils::RadToDMS(Qivutils::DMSToRad(orientation)))
                << "set-up " << name << ", row " << r;
            ++checked;
        }
    }
    // Each control row is met exactly once; a set-up without a listed orientation would leave the
    // count short.
    EXPECT_EQ(checked, control.Rows() - 1);
}

TEST_F(LeastSquares, AListingThatIsNotOfThisRunIsNotReadBack) {
    struct Case {
        const char* name;
        const char* listing;
        const char* message;
    };
    // Each listing gets one step further before it fails. The third has a complete point line
    // before it breaks off, and the tables must still be untouched, so nothing may be stored until
    // the whole listing has been read.
    const Case cases[] = {
        {"empty", "", "missing or empty"},
        {"truncated before the coordinates", "Final Coordinates and Error Ellipses:\r\n",
         "no final coordinates"},
        {"truncated inside the coordinates",
         "' Pt.nr   ,  Easting\r\n\r\n 3          00001150.000 00002200.000\r\n", "ends inside"},
        {"of another run", "' Pt.nr   ,  Easting\r\n\r\n 99         00001150.000 00002200.000\r\n\r\n",
         "not a station of this run"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::mt19937 random(7);
        RawBuilder raw = NetworkObservations(random);
        Computation c(raw.grid(), settings, module);
        Prepare(c);
        c.netadjPath = VN_FAKE_NETADJ;
        std::string listing = folder + "/prepared.txt";
        std::ofstream(listing, std::ios::binary) << test.listing;
        setenv("VN_FAKE_LISTING", listing.c_str(), 1);
        // The recorder belongs to the fixture and still holds the message of the case before,
        // which would spoil the count of one.
        messages.messages.clear();
        Grid stationsBefore = c.tables.STNGrid, controlBefore = c.tables.gridCONTROL;
        DoLeastSquares(c, kLsqPlan);
        unsetenv("VN_FAKE_LISTING");
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_NE(messages.messages[0].prompt.find(test.message), std::string::npos)
            << messages.messages[0].prompt;
        EXPECT_TRUE(c.tables.STNGrid == stationsBefore);
        EXPECT_TRUE(c.tables.gridCONTROL == controlBefore);
    }
}

TEST_F(LeastSquares, APlanNetworkWithoutFixedStationsIsHeldAtItsStartStation) {
    std::mt19937 random(3);
    RawBuilder raw;
    // There are no station records, so no station is fixed and the network is free to shift. The
    // run has to hold one itself.
    ObserveTruth(raw, kNetwork[0], {kNetwork[1], kNetwork[2], kNetwork[3]}, 0.2, random, 1, 1);
    ObserveTruth(raw, kNetwork[2], {kNetwork[0], kNetwork[1], kNetwork[3]}, 0.9, random, 1, 1);
    Computation c(raw.grid(), settings, module);
    Prepare(c);
    DoLeastSquares(c, kLsqPlan);
    for (const auto& m : messages.messages) ADD_FAILURE() << "message: " << m.prompt;
    std::string data = ReadFile(folder + "/UPlan.txt");
    int start = StationRow(c, "A");
    ASSERT_EQ(GetStnInfo(c, "A").status.rfind("UNK", 0), 0u);
    // A data line begins with a blank, the station's row and padding. The search adds the line
    // break in front, so the number is matched only at the start of a line.
    std::string held = " " + std::to_string(start) + "         ";
    size_t line = data.find("\r\n" + held);
    ASSERT_NE(line, std::string::npos) << data;
    EXPECT_NE(data.find("            0000       0000\r\n", line), std::string::npos)
        << "held with zero errors";
    size_t count = 0;
    // Each search starts one character past the last hit, so a hit is counted once and the loop
    // moves on.
    for (size_t at = data.find("\r\n" + held); at != std::string::npos; at = data.find("\r\n" + held, at + 1))
        ++count;
    EXPECT_EQ(count, 2u)
        << "a known line, repeated among the provisional points, and no provisional line of its own";
}

TEST_F(LeastSquares, ListingNamesAreFoundWithoutRegardToCase) {
    // A copy, because the builder is gone at the end of this statement while the computation goes
    // on using the grid.
    Grid raw = RawBuilder().grid();
    Computation c(raw, settings, module);
    c.workFolder = folder;
    std::ofstream(folder + "/BElev.txt") << "x";
    // The path returned must have the spelling found on disk, since on a file system that tells
    // upper from lower case another spelling would not open the file.
    EXPECT_EQ(LsqFilesOf(c, kLsqLevels).listing, folder + "/BElev.txt");
    EXPECT_EQ(LsqFilesOf(c, kLsqLevels).data, folder + "/Uelev.txt") << "a missing file keeps its own name";
}

} // namespace
} // namespace vn::compute
