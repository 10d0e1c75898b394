// Extraction of control observations into the control, angle, distance, height
// and levelling tables.
#include "RawFixture.h"
#include "compute/ControlExtraction.h"
#include "compute/Means.h"
#include "compute/ReducedValues.h"
#include "compute/RowKeyIndex.h"
#include "compute/StationTable.h"
#include "compute/TableCells.h"
#include "core/QivAngles.h"
#include "core/VnError.h"
#include "testsupport/RecordingFakes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <deque>

namespace vn::compute {
namespace {

using namespace modVarnelComps;
using test::RawBuilder;
using vn::grid::Grid;

// A geodesy stand-in: remembers the records, gives a scale that grows with easting.
struct FakeScale final : ScaleSource {
    // Kept in the order received, so a test can check both which records were passed on and their
    // sequence.
    std::vector<std::string> records;
    void SetuserDatumFromDCFile(const std::string& record) override { records.push_back(record); }
    // At easting 1000 this gives 1.0001. Because the factor depends on easting, an average shows
    // which stations went into it.
    double GetScale(double E, double) override { return 1 + E * 1e-7; }
};

// Settings and module state are members because each Computation is built on them and must not
// outlive them. Every test gets a new fixture, so nothing carries over between tests.
struct Extraction : ::testing::Test {
    vn::test::RecordingProgramLog log;
    vn::test::RecordingMessageRoutine messages;
    CompSettings settings;
    CompModuleState module;

    // Rows of a table whose column holds the text.
    static std::vector<int> RowsWith(const Grid& g, int col, const std::string& text) {
        // Rows are collected from the top down, so at(0) is the first match; when there is none,
        // at(0) throws and the test fails.
        std::vector<int> rows;
        for (int r = 1; r < g.Rows(); ++r)
            if (g.TextMatrix(r, col) == text) rows.push_back(r);
        return rows;
    }
    // For the distance and height tables, which share the Ln columns. Node rows are skipped, as
    // only an observation row stands for one reading; -1 means the observation has no row.
    static int ObservationRow(const Grid& g, int obsNo) {
        for (int r = 1; r < g.Rows(); ++r)
            if (!g.Outline().IsSubTotal(r) && g.TextMatrix(r, LnObsNo) == std::to_string(obsNo)) return r;
        return -1;
    }
};

// The angle and distance tables list targets and lines in the order their first
// entry is met and each one's readings in raw order, whatever the readings between
// them: an angle-only reading of B before C's first distance puts line A-C first.
TEST_F(Extraction, TargetsAndLinesInTheOrderOfTheirFirstEntry) {
    RawBuilder raw;
    raw.Setup("A", "1.500");
    raw.Control("B", "1.6", "010.00'00\"", "090.00'00\"", "");        // 1: angle only
    raw.Control("C", "1.6", "050.00'00\"", "090.00'00\"", "80.000");  // 2
    raw.Control("B", "1.6", "010.00'02\"", "090.00'00\"", "100.000"); // 3
    raw.Control("C", "1.6", "050.00'02\"", "090.00'00\"", "80.002");  // 4
    raw.Setup("B", "1.500");
    raw.Control("A", "1.6", "190.00'00\"", "090.00'00\"", "100.001"); // 5: the line A-B, seen from B
    Computation c(raw.grid(), settings, module);
    ExtractControlObservations(c);

    // Node rows as "From-To", observation rows as their Obs No.
    auto listing = [](const Grid& g, int obsCol) {
        // One lambda serves both tables, which differ only in the column of the observation
        // number. From and To stand in the same columns in both.
        std::vector<std::string> rows;
        for (int r = 1; r < g.Rows(); ++r)
            rows.push_back(g.Outline().IsSubTotal(r) ? g.TextMatrix(r, LnFrom) + "-" + g.TextMatrix(r, LnTo)
                                                     : g.TextMatrix(r, obsCol));
        return rows;
    };
    using Rows = std::vector<std::string>;
    // Reading 1 has no distance, so it makes no line and A-C comes first. Reading 5 was taken at B
    // but joins line A-B, since a line has no direction here.
    EXPECT_EQ(listing(c.tables.VSHDist, LnObsNo), (Rows{"A-C", "2", "4", "A-B", "3", "5"}));
    // Angles belong to a set-up, so reading 5 gets the nodes B and B-A of its own, and the
    // angle-only reading 1 does put target B before C.
    EXPECT_EQ(listing(c.tables.VSHA, HAObsNo),
              (Rows{"A-", "A-B", "1", "3", "A-C", "2", "4", "B-", "B-A", "5"}));
}

TEST_F(Extraction, ControlAndCheckRows) {
    RawBuilder raw;
    raw.Setup("A", "1.500");
    raw.Control("B", "1.600", "010.00'00\"", "090.00'00\"", "100.000");
    raw.Control("C", "", "050.00'00\"", "091.00'00\"", "80.000", "CHECK");
    Computation c(raw.grid(), settings, module);
    GetRawData(c);

    const Grid& control = c.tables.gridCONTROL;
    ASSERT_EQ(control.Rows(), 3);
    EXPECT_EQ(control.TextMatrix(1, CtlSetup), "1");
    EXPECT_EQ(control.TextMatrix(2, CtlObsNo), "2");
    EXPECT_EQ(control.TextMatrix(2, CtlTgtHt), "1.600") << "the target height carries forward";
    // Observation numbers count observations only, while the row data counts raw rows: the set-up
    // is raw row 1 and the two readings are rows 2 and 3.
    EXPECT_EQ(control.RowData(2).AsInteger(), 3) << "row data is the raw row";
    EXPECT_TRUE(IsTicked(control, 1));
    EXPECT_FALSE(IsTicked(control, 2));
    EXPECT_TRUE(IsRowItalic(control, 2));

    const Grid& ha = c.tables.VSHA;
    int checkHA = RowsWith(ha, HAObsNo, "2").at(0);
    EXPECT_FALSE(IsTicked(ha, checkHA));
    EXPECT_TRUE(IsRowItalic(ha, checkHA));
    int checkHD = ObservationRow(c.tables.VSHDist, 2);
    EXPECT_FALSE(IsTicked(c.tables.VSHDist, checkHD));
    EXPECT_TRUE(IsRowItalic(c.tables.VSHDist, checkHD));

    // The check observation never enters a mean: its target's mean is its reference and range 0.
    int targetC = RowsWith(ha, HATo, "C").at(0);
    EXPECT_EQ(ha.TextMatrix(targetC, HAValue), "050.00'00\"");
    EXPECT_EQ(ha.TextMatrix(targetC, HARange), "0");
    int lineC = RowsWith(c.tables.VSHDist, LnTo, "C").at(0);
    // The only distance on line A-C is the unticked check, so no reading is left for a mean and
    // the value is 0.
    EXPECT_EQ(CellNumber(c.tables.VSHDist, lineC, LnValue), 0);

    // Every station met is in the station table, without coordinates.
    EXPECT_EQ(GetStnInfo(c, "B").name, "B");
    EXPECT_EQ(GetStnInfo(c, "B").E, kNoValue);

    // The columns fit their longest text, the headers included: each width is one
    // step per character of the column's longest text over a common margin.
    std::vector<int> longest(control.Cols(), 0);
    for (int col = 0; col < control.Cols(); ++col)
        for (int r = 0; r < control.Rows(); ++r)
            longest[col] = std::max(longest[col], static_cast<int>(control.TextMatrix(r, col).size()));
    const auto [shortCol, longCol] = std::minmax_element(longest.begin(), longest.end());
    // The two columns must differ in length, because the step below divides by the difference.
    ASSERT_LT(*shortCol, *longCol);
    const int narrow = static_cast<int>(shortCol - longest.begin()),
              wide = static_cast<int>(longCol - longest.begin());
    // With width = margin + step x length, the margin drops out of the difference of two columns.
    // The step found from the shortest and the longest text must then explain the width of each
    // column.
    const int step =
        (control.Columns().Width(wide) - control.Columns().Width(narrow)) / (*longCol - *shortCol);
    ASSERT_GT(step, 0);
    for (int col = 0; col < control.Cols(); ++col)
        EXPECT_EQ(control.Columns().Width(col),
                  control.Columns().Width(narrow) + step * (longest[col] - *shortCol))
            << "column " << col << " \"" << control.TextMatrix(0, col) << "\", longest text " << longest[col];
}

// A zero slope distance means one of two things. At a zenith angle of exactly 90 degrees the
// reading is an angle only; at another angle it also gives a height without a measured distance.
// The spellings "0.000", "0.0" and "0" must count alike.
TEST_F(Extraction, ZeroSlopeDistances) {
    RawBuilder raw;
    raw.Setup("A", "1.500");
    raw.Control("B", "1.600", "010.00'00\"", "090.00'00\"", "0.000"); // angle only
    raw.Control("C", "1.600", "020.00'00\"", "089.00'00\"", "0.000"); // height without distance
    raw.Control("D", "1.600", "030.00'00\"", "089.00'00\"", "0");     // the same, spelt "0"
    raw.Control("E", "1.600", "040.00'00\"", "090.00'00\"", "0.0");   // angle only, spelt "0.0"
    Computation c(raw.grid(), settings, module);
    GetRawData(c);

    const Grid& control = c.tables.gridCONTROL;
    // An angle-only reading has its vertical angle and distance blanked, so that no later step can
    // take them for measurements.
    EXPECT_EQ(control.TextMatrix(1, CtlVA), "");
    EXPECT_EQ(control.TextMatrix(1, CtlSD), "");
    EXPECT_EQ(c.tables.VSHDist.Rows(), 1) << "no distance from a zero slope distance";
    EXPECT_EQ(RowsWith(c.tables.VSVDist, LnTo, "B").size(), 0u);
    EXPECT_EQ(RowsWith(c.tables.VSVDist, LnTo, "E").size(), 0u);
    for (int obsNo : {2, 3}) {
        int row = ObservationRow(c.tables.VSVDist, obsNo);
        ASSERT_GT(row, 0);
        EXPECT_EQ(BackColour(c.tables.VSVDist, row, LnUse), kNoDistanceColour);
        double zenith = Qivutils::DMSToRad("089.00'00\"");
        // Neither station has coordinates, so a slope distance of 0.1 stands in: 0.1 x cos 89
        // degrees + 1.5 - 1.6 = -0.09825.
        EXPECT_NEAR(CellNumber(c.tables.VSVDist, row, LnValue), 0.1 * std::cos(zenith) + 1.5 - 1.6, 1e-6);
    }
    EXPECT_EQ(RowsWith(c.tables.VSHA, HATo, "B").size(), 1u) << "the angle is kept";
}

// When both stations have plan coordinates, a reading without a distance takes its slope from
// them. C has no level, so only its position can be used.
TEST_F(Extraction, DummyHeightsUseThePlanDistanceWithoutDividingByZero) {
    RawBuilder raw;
    raw.Station("A", "1000", "2000", "50");
    raw.Station("C", "1000", "2100", "");
    raw.Setup("A", "1.500");
    raw.Control("C", "1.600", "020.00'00\"", "089.00'00\"", "0.000");
    raw.Control("C", "1.600", "020.00'00\"", "000.00'01\"", "0.000"); // sin(VA) ~ 0 but not 0: large slope
    Computation c(raw.grid(), settings, module);
    GetRawData(c);
    int row = ObservationRow(c.tables.VSVDist, 1);
    double zenith = Qivutils::DMSToRad("089.00'00\"");
    // A and C are 100 apart in plan, so the slope is 100 / sin 89 degrees = 100.0152 and the
    // height difference 1.7455 - 0.1 = 1.6455.
    double slope = 100 / std::sin(zenith);
    EXPECT_NEAR(CellNumber(c.tables.VSVDist, row, LnValue), slope * std::cos(zenith) + 1.5 - 1.6, 1e-6);
    // At a zenith angle of one second the sine is about 0.00000485 and the slope about 20.6
    // million. That is large but finite, so the cell must hold a usable number.
    EXPECT_TRUE(std::isfinite(CellNumber(c.tables.VSVDist, ObservationRow(c.tables.VSVDist, 2), LnValue)));
}

// A height entry needs a target height, and none has been given before the first reading, so there
// is nothing to carry forward. A missing instrument height does not stop the entry; it counts as
// 0.
TEST_F(Extraction, NoTargetHeightYetGivesNoHeightEntries) {
    RawBuilder raw;
    raw.Setup("A", "1.500");
    raw.Control("B", "", "010.00'00\"", "090.00'00\"", "100.000");
    raw.Setup("B", "");
    raw.Control("A", "1.700", "010.00'00\"", "090.00'00\"", "100.000");
    Computation c(raw.grid(), settings, module);
    GetRawData(c);
    EXPECT_EQ(c.tables.VSHDist.Rows(), 4) << "one line, two observations";
    EXPECT_EQ(c.tables.gridCONTROL.TextMatrix(2, CtlInstHt), "0") << "an empty instrument height is 0";
    EXPECT_EQ(c.tables.VSVDist.Rows(), 3) << "only the second observation has a target height";
}

TEST_F(Extraction, BothDirectionsShareOneLine) {
    RawBuilder raw;
    raw.Setup("A", "1.500");
    raw.Control("B", "1.500", "010.00'00\"", "088.00'00\"", "100.000");
    raw.Setup("B", "1.500");
    raw.Control("A", "1.500", "190.00'00\"", "092.00'00\"", "100.004");
    Computation c(raw.grid(), settings, module);
    GetRawData(c);
    const Grid& v = c.tables.VSVDist;
    ASSERT_EQ(v.Rows(), 4);
    // The line is named after the direction in which it was first observed. Its node is row 1 and
    // the two readings are rows 2 and 3.
    EXPECT_EQ(v.RowData(1).Text(), "A-B");
    double ab = CellNumber(v, 2, LnValue), ba = CellNumber(v, 3, LnValue);
    EXPECT_GT(ab, 0);
    EXPECT_LT(ba, 0);
    // A to B rises by about 3.490 and B to A falls by about the same. The return reading is
    // negated before the mean is taken; a plain mean would come out near 0.
    EXPECT_NEAR(CellNumber(v, 1, LnValue), (ab - ba) / 2, 1e-12) << "both count in the line's direction";
    // Asking from B to A runs against the stored direction, so the sign turns.
    EXPECT_NEAR(GetVD(c, "B", "A"), -(ab - ba) / 2, 1e-12);
    const Grid& h = c.tables.VSHDist;
    ASSERT_EQ(h.Rows(), 4);
    // Horizontal distances have no sign, so here both readings enter the mean as they stand.
    EXPECT_NEAR(CellNumber(h, 1, LnValue), (CellNumber(h, 2, LnValue) + CellNumber(h, 3, LnValue)) / 2,
                1e-12);
}

TEST_F(Extraction, FaceTwoIsLabelledAndReduced) {
    RawBuilder raw;
    raw.Setup("A", "1.500");
    raw.Control("B", "1.500", "010.00'00\"", "088.00'00\"", "100.000");
    raw.Control("B", "1.500", "190.00'02\"", "272.00'00\"", "100.000");
    Computation c(raw.grid(), settings, module);
    GetRawData(c);
    const Grid& ha = c.tables.VSHA;
    auto obs = RowsWith(ha, HAObsNo, "2");
    ASSERT_EQ(obs.size(), 1u);
    // The suffix marks the observation row only; the target itself stays "B", so both faces fall
    // under one node.
    EXPECT_EQ(ha.TextMatrix(obs[0], HATo), "B(1:F2)");
    int target = RowsWith(ha, HATo, "B").at(0);
    // Face two is reduced by 180 degrees: 190.00'02" becomes 010.00'02", and its mean with
    // 010.00'00" is 010.00'01".
    EXPECT_EQ(ha.TextMatrix(target, HAValue), "010.00'01\"") << "one mean for both faces";
    EXPECT_NEAR(CellNumber(ha, target, HARange), -1, 1e-9);
}

TEST_F(Extraction, LevellingBook) {
    RawBuilder raw;
    raw.Station("BM1", "", "", "10.000");
    raw.Level("BM1", "LevelBS", "1.500");
    raw.Level("P1", "LevelIS", "2.000");
    raw.Level("CP", "LevelFS", "1.000");
    raw.Level("CP", "LevelBS", "1.200");
    raw.Level("BM1", "LevelFS", "1.7005");
    Computation c(raw.grid(), settings, module);
    GetRawData(c);
    const Grid& book = c.tables.VSLevel;
    // The header and four points. Six raw rows shrink to that because the station row is no
    // reading and the two sights on CP share a row.
    ASSERT_EQ(book.Rows(), 5);
    EXPECT_EQ(book.TextMatrix(3, LvPoint), "CP");
    EXPECT_EQ(book.TextMatrix(3, LvObsNo), "3,4") << "the back sight shares the fore sight's row";
    // Each observation number stands in its own quotes, which keeps a 3 apart from the 3 in 13.
    EXPECT_EQ(book.RowData(3).Text(), "'3''4'");
    // The line of sight is 10 + 1.5 = 11.5, so P1 is at 11.5 - 2.0 = 9.5 and CP at 11.5 - 1.0 =
    // 10.5. The back sight of 1.2 on CP lifts the next line of sight to 11.7.
    EXPECT_NEAR(CellNumber(book, 2, LvLevel), 9.5, 1e-9);
    EXPECT_NEAR(CellNumber(book, 3, LvLevel), 10.5, 1e-9);
    EXPECT_EQ(book.TextMatrix(4, LvLevel), "10") << "a known level is shown";
    // The book closes at 11.7 - 1.7005 = 9.9995 against the known 10, a difference of -0.5 mm. The
    // column is in millimetres, and a misclosure this small keeps the default colour.
    EXPECT_NEAR(CellNumber(book, 4, LvOC), 1000 * (11.7 - 1.7005 - 10), 1e-6);
    EXPECT_EQ(ForeColour(book, 4, LvOC), kDefaultColour);
    EXPECT_EQ(GetStnInfo(c, "P1").name, "P1") << "an intermediate sight enters the station table";
}

// The window extracts again over a run that already has its tables (after
// "Return to Computations"): every table is rebuilt, not added to, so each
// observation stands once and the means and failure lists are the first run's.
TEST_F(Extraction, ASecondExtractionRebuildsEveryTable) {
    RawBuilder raw;
    raw.Station("A", "1000", "2000", "50");
    raw.Setup("A", "1.500");
    raw.Control("B", "1.6", "010.00'00\"", "090.00'00\"", "100.000");
    raw.Control("B", "1.6", "010.00'04\"", "090.00'00\"", "100.004");
    raw.Setup("B", "1.500");
    raw.Control("A", "1.6", "190.00'00\"", "090.00'00\"", "100.001");
    raw.Level("A", "LevelBS", "1.500");
    raw.Level("B", "LevelFS", "1.000");
    Computation c(raw.grid(), settings, module);
    GetRawData(c);
    // Taken by value before the second run; a reference would compare the tables with themselves.
    const CompTables first = c.tables;
    GetRawData(c);
    struct Table {
        const char* name;
        const Grid& now;
        const Grid& before;
    };
    for (const Table& t :
         {Table{"gridCONTROL", c.tables.gridCONTROL, first.gridCONTROL},
          Table{"VSHA", c.tables.VSHA, first.VSHA}, Table{"VSHDist", c.tables.VSHDist, first.VSHDist},
          Table{"VSVDist", c.tables.VSVDist, first.VSVDist},
          Table{"VSLevel", c.tables.VSLevel, first.VSLevel}}) {
        // A table holding only its header would match trivially, so each must have rows. The row
        // counts are then compared before any cell is read, which keeps the loop inside both
        // tables.
        ASSERT_GT(t.before.Rows(), 1) << t.name;
        ASSERT_EQ(t.now.Rows(), t.before.Rows()) << t.name;
        for (int r = 0; r < t.now.Rows(); ++r)
            for (int col = 0; col < t.now.Cols(); ++col)
                EXPECT_EQ(t.now.TextMatrix(r, col), t.before.TextMatrix(r, col))
                    << t.name << " row " << r << " column " << col;
    }
}

TEST_F(Extraction, ScaleFactorFromCalibrationRecords) {
    struct Case {
        std::deque<int> answers;
        double lsfAfter;
    };
    // The eastings 1100 and 1200 average 1150, so the expected factor is 1.000115.
    double average = 1 + (1100 + 1200) / 2.0 * 1e-7; // S1 comes before the records, S3 counts though deleted
    for (const Case& k : {Case{{vb::Yes}, average}, Case{{vb::No}, 1.0}}) {
        Grid raw = test::LoadRawFixture("calibration.txt");
        FakeScale scale;
        // Each case gets its own module state and settings, because a run sets the geodetic flag
        // and an accepted answer changes the scale factor. Left over from the first case, either
        // could change the second.
        CompModuleState freshModule;
        CompSettings cs;
        messages.messages.clear();
        messages.answers = k.answers;
        Computation c(raw, cs, freshModule, &scale);
        ExtractControlObservations(c);
        EXPECT_EQ(scale.records, (std::vector<std::string>{"ELLIPSOID record one", "PROJECTION record two"}));
        EXPECT_TRUE(freshModule.bGeodeticData);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].buttons, vb::YesNo + vb::Information);
        // The prompt quotes the factor in force before the answer, to six decimals.
        EXPECT_NE(messages.messages[0].prompt.find("is 1.000000\r\n"), std::string::npos);
        EXPECT_NEAR(cs.LSF, k.lsfAfter, 1e-15);
        EXPECT_EQ(c.tables.gridCONTROL.Rows(), 2) << "the deleted set-up adds nothing";
        EXPECT_EQ(c.tables.gridCONTROL.TextMatrix(1, CtlFrom), "S2");
    }
}

// First there are no calibration records, so no factor is offered although the source would give
// 1.0001 at easting 1000. Then the records are there, but the source answers 1, the factor already
// in force.
TEST_F(Extraction, NoQuestionWithoutRecordsOrWhenTheFactorIsTheSame) {
    RawBuilder raw;
    raw.Station("A", "1000", "2000", "", "SETUP");
    FakeScale scale;
    Computation c(raw.grid(), settings, module, &scale);
    ExtractControlObservations(c);
    EXPECT_TRUE(messages.messages.empty());

    Grid withRecords = test::LoadRawFixture("calibration.txt");
    struct Flat final : ScaleSource {
        void SetuserDatumFromDCFile(const std::string&) override {}
        double GetScale(double, double) override { return 1.0; }
    } one;
    Computation again(withRecords, settings, module, &one);
    ExtractControlObservations(again);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(Extraction, GridPositionText) {
    Grid raw = test::RawGridFromText("keys\t37\t38\t39\t373839\t@data:373839\n"
                                     "SETUP\t2000\t1000\t50\t\t\n"
                                     "SETUP\t2000\t1000\t\t\t1,2,3,0,0,0,FIX\n"
                                     "SETUP\t\t\t\t\t1,2,3,0,0,0,FIX\n"
                                     "SETUP\t\t\t7\t\t1,2\n"
                                     "SETUP\t\t\t\t\t\n");
    // Key 37 holds the northing and key 38 the easting, but the text is easting, northing, level,
    // so the first two change places. Row 1 has all three and needs nothing from the list.
    EXPECT_EQ(GetPointGridXYZ(raw, 1), "1000,2000,50");
    // Only the missing level is taken from the comma-separated list; the row's own easting and
    // northing win over its 1 and 2.
    EXPECT_EQ(GetPointGridXYZ(raw, 2), "1000,2000,3");
    EXPECT_EQ(GetPointGridXYZ(raw, 3), "1,2,3");
    // The list may be shorter than three parts: it gives the position, and the level 7 comes from
    // the row's own cell.
    EXPECT_EQ(GetPointGridXYZ(raw, 4), "1,2,7");
    EXPECT_EQ(GetPointGridXYZ(raw, 5), "");
}

TEST_F(Extraction, RowsBeyondSixteenBits) {
    // 17,000 lines give a height table of 34,001 rows: the last lines lie past row 32,767.
    RawBuilder raw;
    for (int i = 0; i < 17000; ++i) {
        raw.Setup("S" + std::to_string(i), "1.500");
        raw.Control("T" + std::to_string(i), "1.500", "000.00'00\"", "089.00'00\"", "100.000");
    }
    Computation c(raw.grid(), settings, module);
    GetRawData(c);
    const Grid& v = c.tables.VSVDist;
    // One header row and two rows for each line, its node and its single observation: 1 + 2 x
    // 17,000.
    ASSERT_EQ(v.Rows(), 34001);
    double expected = 100 * std::cos(Qivutils::DMSToRad("089.00'00\""));
    // Row 33,999 is the node of the last line. Instrument and target heights are equal and cancel,
    // which leaves 100 x cos 89 degrees, about 1.745; a single reading has range 0.
    EXPECT_NEAR(CellNumber(v, 33999, LnValue), expected, 1e-9);
    EXPECT_EQ(v.TextMatrix(33999, LnRange), "0");
}

// The row look-ups behind the extraction: answers follow rows moved by inserts, and
// a key added, rewritten or removed behind the index's back is seen, whatever the
// index remembered of its last answers.
TEST(RowKeyIndexTest, AnswersFollowTheTable) {
    // The grid starts with its header row alone, so the first key added lands in row 1.
    Grid g(1, 2, 1, 0);
    RowKeyIndex index = RowKeyIndex::ByColumn(g, 1);
    // Changes the table without telling the index. Each step below then decides whether to call
    // Note or Touch, or to leave the index to find out by itself.
    auto add = [&](const std::string& key, int at = -1) {
        int row = InsertRow(g, at);
        g.SetTextMatrix(row, 1, key);
        return row;
    };
    // Asked while the table is empty, so that a remembered miss exists before A is added and
    // noted.
    EXPECT_EQ(index.Find("A"), -1);
    int a = add("A");
    index.Note(a, "A");
    EXPECT_EQ(index.Find("A"), 1);
    EXPECT_EQ(index.Find("B"), -1);
    EXPECT_EQ(index.Find("B"), -1) << "asked again";
    index.Note(add("B"), "B");
    EXPECT_EQ(index.Find("B"), 2) << "noted after a miss";

    add("X", 1); // above both, not noted: the answers move with their rows
    index.Touch();
    EXPECT_EQ(index.Find("A"), 2);
    EXPECT_EQ(index.Find("B"), 3);
    EXPECT_EQ(index.Find("A"), 2) << "asked again";

    add("C"); // added without a note: a miss looks again
    EXPECT_EQ(index.Find("C"), 4);

    // Row 2 held A. The index must check its remembered row against the table before answering, or
    // it would still report A there.
    g.SetTextMatrix(2, 1, "D"); // rewritten behind the index's back
    EXPECT_EQ(index.Find("A"), -1);
    EXPECT_EQ(index.Find("D"), 2);

    index.Note(add("D", 1), "D"); // a row noted above the one known becomes the first
    EXPECT_EQ(index.Find("D"), 1);

    // The rows are now D, X, D, B, C. Removing row 1 moves the second D up to row 2, which is why
    // 2 is removed next; X, B, C remain and B is at 2.
    g.RemoveItem(1);
    g.RemoveItem(2); // both D rows gone
    index.Invalidate();
    EXPECT_EQ(index.Find("D"), -1);
    EXPECT_EQ(index.Find("B"), 2);
}

} // namespace
} // namespace vn::compute
