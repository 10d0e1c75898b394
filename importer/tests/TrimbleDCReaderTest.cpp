// The DC readers: record rules of both readers, the stored coordinates written
// onto the rows of their points, GPS positions and vectors carried to the grid
// through a site calibration (checked against PROJ's figures), and the second
// parts of modes 113 and 120 completing the GPS rows.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../../core/tests/CalibrationRecords.h"
#include "DCLines.h"
#include "ImporterFixture.h"
#include "importer/readers/DCSecondParts.h"
#include "importer/readers/TrimbleDCReader.h"

namespace importer {
namespace {

using test::DCHeader;
using test::DCRecord;
using test::DCText;
using test::RowCells;

constexpr std::int32_t kOldDC = 111, kDC = 117, kDCJob = 113, kDCCsv = 120;

class TrimbleDCTest : public test::ReaderFixture {};

// An attribute record: its name in 20 characters, then the value.
std::string DcAttribute(const std::string& type, const std::string& name, const std::string& value) {
    return type + "NM" + name + std::string(20 - name.size(), ' ') + value;
}

// A station, a backsight by its vertical circle, observations after a target
// record (its height and prism constant hold for every later observation, as
// the collector writes the record only when they change), an attribute, a
// deleting note and two coordinate records of one point, read by either reader.
std::vector<std::string> Survey() {
    return {
        DCHeader('1', '1'),
        DCRecord("10", {"JOB1"}),
        DCRecord("E0", {"ST1", "1.5"}),
        DCRecord("E1", {"", "RO1", "", "", "90"}),
        DCRecord("77", {"1.600", "-30"}),
        DCRecord("D9", {"", "100", "10.000", "90", "45", "FENCE"}),
        DcAttribute("88", "Height", "12.500"),
        DCRecord("D9", {"", "101", "20.000", "90", "50", "WALL"}),
        DCRecord("13", {"Deleted by user"}),
        DCRecord("D9", {"", "100", "30.000", "80", "55", "FENCE"}),
        DCRecord("69", {"100", "5000", "2000", "50", "PEG"}),
        DCRecord("69", {"100", "1", "2", "3", "PEG"}),
    };
}

TEST_F(TrimbleDCTest, OldReaderRecordsAndStoredCoordinates) {
    const std::vector<RowCells> expected = {
        {{"kind", "INFO"}, {"50", "JOB1"}},
        {{"kind", "SETUP"}, {"5", "ST1"}, {"6", "1.5"}},
        {{"kind", "CONTROL"}, {"5", "RO1"}, {"7", "090.00'00\""}, {"8", "270.00'00\""}},
        {{"5", "100"},
         {"4", "FENCE"},
         {"7", "045.00'00\""},
         {"8", "090.00'00\""},
         {"9", "9.970"},
         {"6", "1.600"},
         {"0", "Height:12.5"},
         {"373839", "2000.000,5000.000,50.000"}},
        {{"5", "101"},
         {"4", "WALL"},
         {"6", "1.600"},
         {"7", "050.00'00\""},
         {"8", "090.00'00\""},
         {"9", "19.970"},
         {"99", "Deleted by user"}},
        {{"5", "100"},
         {"4", "FENCE"},
         {"6", "1.600"},
         {"7", "055.00'00\""},
         {"8", "080.00'00\""},
         {"9", "29.970"},
         {"373839", "2000.000,5000.000,50.000"}},
    };
    EXPECT_EQ(Import("survey.dc", DCText(Survey()), kOldDC), expected);
    EXPECT_EQ(control.Warnings(), "");
}

TEST_F(TrimbleDCTest, RecordRulesThatDifferByHeaderAndReader) {
    const std::string station = DCRecord("E0", {"ST1", "1.5"});
    const std::string shot = DCRecord("D9", {"", "100", "10.000", "90", "45"});
    const std::string coords = DCRecord("69", {"100", "100", "200", "5"});
    struct Case {
        const char* name;
        std::int32_t mode;
        std::vector<std::string> lines;
        std::vector<RowCells> rows;
    } const cases[] = {
        {"distance unit 2 gives no slope distance",
         kDC,
         {DCHeader('1', '2'), shot},
         {{{"5", "100"}, {"7", "045.00'00\""}, {"8", "090.00'00\""}}}},
        {"gon",
         kOldDC,
         {DCHeader('2', '1'), DCRecord("D9", {"", "100", "", "100", "50"})},
         {{{"5", "100"}, {"7", "045.00'00\""}, {"8", "090.00'00\""}}}},
        {"records before the header have no angles", kOldDC, {shot, DCHeader('1', '1')}, {{{"5", "100"}}}},
        {"easting first",
         kOldDC,
         {DCHeader('1', '1', true), shot, coords},
         {{{"5", "100"},
           {"7", "045.00'00\""},
           {"8", "090.00'00\""},
           {"9", "10.000"},
           {"373839", "100.000,200.000,5.000"}}}},
        {"northing first",
         kOldDC,
         {DCHeader('1', '1'), shot, coords},
         {{{"5", "100"},
           {"7", "045.00'00\""},
           {"8", "090.00'00\""},
           {"9", "10.000"},
           {"373839", "200.000,100.000,5.000"}}}},
        {"attribute zeros, old reader",
         kOldDC,
         {station, DcAttribute("88", "Depth", "12.500"), DcAttribute("88", "Pipes", "2.000"),
          DcAttribute("88", "Count", "300"), DcAttribute("88", "Empty", "")},
         {{{"kind", "SETUP"}, {"5", "ST1"}, {"6", "1.5"}, {"0", "Count:300 Pipes:2. Depth:12.5"}}}},
        {"attribute zeros, calibrated reader",
         kDC,
         {station, DcAttribute("88", "Depth", "12.500"), DcAttribute("88", "Pipes", "2.000"),
          DcAttribute("89", "Note", "by the gate"), DcAttribute("92", "Size", "3")},
         {{{"kind", "SETUP"},
           {"5", "ST1"},
           {"6", "1.500"},
           {"0", "Size:3 Note:\"by the gate\" Pipes:2.0 Depth:12.50"}}}},
        {"a stored point no row carries comes in as a point of its own",
         kDC,
         {DCHeader('1', '1'), shot, coords, DCRecord("69", {"7", "1", "2", "3", "PEG"})},
         {{{"5", "100"},
           {"7", "045.00'00\""},
           {"8", "090.00'00\""},
           {"9", "10.000"},
           {"373839", "200.000,100.000,5.000"}},
          {{"5", "7"}, {"4", "PEG"}, {"373839", "2.000,1.000,3.000"}}}},
        {"the old reader too",
         kOldDC,
         {DCHeader('1', '1'), DCRecord("69", {"7", "1", "2", "", "PEG"})},
         {{{"5", "7"}, {"4", "PEG"}, {"373839", "2.000,1.000,"}}}},
        // Mils (6400 to the circle), as the header's angle unit 4 gives them.
        {"mil",
         kDC,
         {DCHeader('4', '1'), DCRecord("D9", {"", "100", "", "1600", "800"})},
         {{{"5", "100"}, {"7", "045.00'00\""}, {"8", "090.00'00\""}}}},
        // The v10 station record holds its instrument height at characters 69
        // to 84, after the unused northing, easting and elevation; a station's
        // stored coordinates are its position.
        {"v10 station record",
         kOldDC,
         {DCHeader('1', '1'), DCRecord("02", {"ST1", "", "", "", "1.500"}),
          DCRecord("69", {"ST1", "5", "6", ""})},
         {{{"kind", "SETUP"}, {"5", "ST1"}, {"6", "1.500"}, {"37", "5.000"}, {"38", "6.000"}}}},
        {"a coordinate record before a deleting note is skipped by the calibrated reader",
         kDC,
         {DCHeader('1', '1'), shot, coords, DCRecord("13", {"Deleted"})},
         {{{"5", "100"}, {"7", "045.00'00\""}, {"8", "090.00'00\""}, {"9", "10.000"}, {"99", "Deleted"}}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Import("edge.dc", DCText(c.lines), c.mode), c.rows) << c.name;
}

// GRS80 with the UTM zone 30 projection; positions checked against PROJ:
//   cs2cs +proj=longlat +ellps=GRS80 +to +proj=utm +zone=30 +ellps=GRS80
// gives 52N 2W 100 m as 568649.7049 5761510.3164 100.0000, and that position's
// earth-centred X, Y, Z plus (10, 20, 30) as 568669.8792 5761521.7355 129.3635.
std::vector<std::string> Calibration() {
    using vn::test::CalibrationRecord;
    return {CalibrationRecord("65", {{5, 6378137.0}, {21, 298.257222101}}),
            CalibrationRecord("64", {{6, 0.0}, {22, -3.0}, {54, 0.0}, {70, 500000.0}, {102, 0.9996}})};
}

std::vector<std::string> GpsSurvey(std::vector<std::string> lines) {
    for (const std::string& line :
         {DCRecord("57", {"1.5"}), DCRecord("66", {"P1", "52", "-2", "100", "BASE"}), DCRecord("73", {"P1"}),
          DCRecord("57", {"2.0"}), DCRecord("67", {"P2", "10", "20", "30", "TREE"})})
        lines.push_back(line);
    return lines;
}

TEST_F(TrimbleDCTest, GpsPositionsAndVectorsReachTheGridThroughTheCalibration) {
    std::vector<RowCells> rows = Import("gps.dc", DCText(GpsSurvey(Calibration())), kDC);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["5"], "P1");
    EXPECT_EQ(rows[0]["38"], "568649.705");
    EXPECT_EQ(rows[0]["37"], "5761510.316");
    EXPECT_EQ(rows[0]["39"], "98.500"); // less the antenna height
    EXPECT_NEAR(std::atof(rows[1]["38"].c_str()), 568669.8792, 0.001);
    EXPECT_NEAR(std::atof(rows[1]["37"].c_str()), 5761521.7355, 0.001);
    EXPECT_NEAR(std::atof(rows[1]["39"].c_str()), 129.3635 + 1.5 - 2.0,
                0.001); // plus the base antenna, less the rover's
    EXPECT_EQ(control.Warnings(), "");
}

TEST_F(TrimbleDCTest, GpsRecordsThatCannotReachTheGridKeepTheirRowsWithAWarning) {
    const std::string nationalGrid =
        "C8NM4United Kingdom                  OS National Grid (OSTN02)       Ordnance Survey";
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string reason;
    } const cases[] = {
        {"no calibration", {}, "the file has no site calibration"},
        {"national grid",
         {nationalGrid},
         "the job asks for the national grid or a geoid model, which is not available here"},
    };
    for (const Case& c : cases) {
        std::vector<RowCells> rows = Import("gps.dc", DCText(GpsSurvey(c.lines)), kDC);
        const std::vector<RowCells> expected = {{{"5", "P1"}, {"4", "BASE"}}, {{"5", "P2"}, {"4", "TREE"}}};
        EXPECT_EQ(rows, expected) << c.name;
        const int first = static_cast<int>(c.lines.size()) + 2;
        EXPECT_EQ(control.Warnings(), "\r\ngps.dc line " + std::to_string(first) +
                                          ": the GPS record has no grid coordinates: " + c.reason +
                                          "\r\ngps.dc line " + std::to_string(first + 3) +
                                          ": the GPS record has no grid coordinates: " + c.reason)
            << c.name;
    }
}

// A GPS set-up, its control vector, a vector, a position and a vector whose point
// the second part lacks.
std::vector<std::string> GpsDCPart() {
    return {DCRecord("73", {"P1"}), DCRecord("67", {"P2"}), DCRecord("67", {"P3"}),
            DCRecord("66", {"P4"}), DCRecord("67", {"P9"}), "**********"};
}

TEST_F(TrimbleDCTest, CommaSecondPartCompletesTheGpsRows) {
    std::vector<std::string> lines = GpsDCPart();
    for (const char* line : {"P2,100,200,10", "P3,300,400,20", "P3,1,1,1", "P1,5,6,7"}) lines.push_back(line);
    const std::vector<RowCells> expected = {
        {{"kind", "SETUP"}, {"5", "P1"}, {"6", "0"}, {"37", "5"}, {"38", "6"}, {"39", "7"}},
        {{"kind", "CONTROL"}, {"5", "P2"}, {"37", "100"}, {"38", "200"}, {"39", "10"}},
        {{"5", "P3"}, {"37", "300"}, {"38", "400"}, {"39", "20"}}, // the first line of the point
        {{"kind", "STNINFO"}, {"5", "P4"}},
        {{"5", "P9"}},
    };
    EXPECT_EQ(Import("gps.dcc", DCText(lines), kDCCsv), expected);
}

// A second part line whose north is no number, or the last line the file ends
// inside, leaves its point out, named: never a level of 0, half a position or
// a GPS point without its coordinates.
TEST_F(TrimbleDCTest, CommaSecondPartLinesThatAreNotWholeAreLeftOutNamed) {
    std::vector<std::string> lines = GpsDCPart();
    for (const char* line : {"P2,100,200,10", "P3,3x0,400.000,20.000", "P1,5.000,6.0"}) lines.push_back(line);
    std::string text = DCText(lines);
    text.resize(text.size() - 2); // the file ends inside its last line
    const std::vector<RowCells> expected = {
        {{"kind", "CONTROL"}, {"5", "P2"}, {"37", "100"}, {"38", "200"}, {"39", "10"}},
        {{"kind", "STNINFO"}, {"5", "P4"}},
        {{"5", "P9"}},
    };
    EXPECT_EQ(Import("gps.dcc", text, kDCCsv), expected);
    EXPECT_EQ(control.Warnings(),
              "\r\ngps.dcc line 9: the file ends inside this line: it holds 3 fields where line 8 "
              "holds 4; the line is left out"
              "\r\ngps.dcc line 8: the northing \"3x0\" is not a number; the line is left out");
}

// In mode 113 the calibrated reader writes no GPS kinds, so the job part adds
// nothing; the job reader itself is shown on the rows of the old reader.
TEST_F(TrimbleDCTest, JobSecondPartCompletesTheGpsRows) {
    std::vector<std::string> lines = GpsDCPart();
    for (const char* line : {"2=P1",       "37=10",    "38=20",    "4=ignored", "39=30", "37=99", "62=P2",
                             "21=10.0000", "no label", "9=12.345", "6=1.5",     "2=P4",  "37=1",  "38=2",
                             "39=3",       "5=P3",     "9=5.000",  "5=P4",      "37=7",  "38=8",  "39=9"})
        lines.push_back(line);
    const std::vector<RowCells> completed = {
        {{"kind", "SETUP"}, {"5", "P1"}, {"6", "0"}, {"37", "10"}, {"38", "20"}, {"39", "30"}},
        {{"kind", "CONTROL"}, {"5", "P2"}, {"21", "010.00'00\""}, {"9", "12.345"}, {"6", "1.5"}},
        {{"5", "P3"}, {"9", "5.000"}},
        {{"kind", "STNINFO"}, {"5", "P4"}, {"37", "1"}, {"38", "2"}, {"39", "3"}}, // "2=P4" comes first
        {{"5", "P9"}},
    };
    vn::grid::Grid in(static_cast<int>(lines.size()), 1, 0, 0);
    RawGridWriter out;
    out.Start(vn::grid::Grid(1, 1, 1, 0));
    ProgressBar bar;
    ImportContext ctx{in, out, bar, "gps.job"};
    for (int r = 0; r < 5; ++r) in.SetTextMatrix(r, 0, lines[r]);
    in.SetRows(5);
    OldTrimbleDC2VN5(ctx);
    in.SetRows(static_cast<int>(lines.size()));
    for (int r = 0; r < in.Rows(); ++r) in.SetTextMatrix(r, 0, lines[r]);
    int first = 1, last = out.CurrentRow();
    dcjobfile(ctx, first, last);
    EXPECT_EQ(out.CurrentRow(), 5);
    out.Trim();
    EXPECT_EQ(test::ReadRows(out.grid(), 1), completed);

    const std::vector<RowCells> untouched = {{{"5", "P2"}}, {{"5", "P3"}}, {{"5", "P4"}}, {{"5", "P9"}}};
    EXPECT_EQ(Import("gps.job", DCText(lines), kDCJob), untouched);
}

TEST_F(TrimbleDCTest, BadRecordsAreWarnedAboutAndTheSoundOnesKept) {
    const std::string shot = DCRecord("D9", {"", "100", "10.000", "90", "45"});
    const std::vector<std::string> lines = {
        DCHeader('1', '1'),
        shot.substr(0, 50),                             // cut inside its vertical angle
        "ZZNM garbage",                                 // not a record type
        "ZZNM more garbage",                            // warned about once
        DCRecord("D9", {"", "101", "ten", "90", "45"}), // left out, never on its set-up
        DCRecord("D9", {"", "102", "10.000", "90", "45"}),
    };
    for (std::int32_t mode : {kOldDC, kDC}) {
        const std::vector<RowCells> expected = {
            {{"5", "102"}, {"7", "045.00'00\""}, {"8", "090.00'00\""}, {"9", "10.000"}},
        };
        EXPECT_EQ(Import("bad.dc", DCText(lines), mode), expected) << mode;
        EXPECT_EQ(
            control.Warnings(),
            "\r\nbad.dc line 2: the \"D9\" record is cut short at character 50 (it needs 84); it is left out"
            "\r\nbad.dc line 3: the record type \"ZZ\" is not known; its records are left out"
            "\r\nbad.dc line 5: the slope distance \"ten\" is not a number; the line is left out")
            << mode;
    }
}

} // namespace
} // namespace importer
