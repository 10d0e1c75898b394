// The Nikon 700 readers: FM7002VN5 (mode 102) with its known-points pass, coordinate
// order, comments, set-ups with their backsight and resection blocks; and the public
// one-pass Read700file with its gon conversion and mean backsight comments.
#include <gtest/gtest.h>

#include "ImporterFixture.h"

namespace importer {
namespace {

using test::RowCells;

class Nikon700ReaderTest : public test::ReaderFixture {};

// A known point no set-up occupies or sights: a coordinated point with its code.
const RowCells kP1 = {{"5", "P1"}, {"4", "CODE"}, {"38", "100.000"}, {"37", "200.000"}, {"39", "10.000"}};

RowCells With(RowCells row, std::initializer_list<std::pair<const std::string, std::string>> cells) {
    for (const auto& [key, value] : cells) row[key] = value;
    return row;
}

TEST_F(Nikon700ReaderTest, RecordsBecomeRowsByTheFormatsRules) {
    const RowCells northFirst = With(kP1, {{"38", "200.000"}, {"37", "100.000"}});
    const RowCells b1 = {{"kind", "CONTROL"}, {"5", "B1"}, {"7", "123.45'00\""}};
    struct Case {
        const char* name;
        std::string file;
        std::vector<RowCells> rows;
    } const cases[] = {
        {"a known point", test::JobText({"MP,P1,CODE,100.000,200.000,10.000"}), {kP1}},
        {"a known point a set-up occupies is a station",
         test::JobText({"MP,P1,CODE,100.000,200.000,10.000", "ST,P1,,,,1.500,0.0000"}),
         {With(kP1, {{"kind", "STNINFO"}}), {{"kind", "SETUP"}, {"5", "P1"}, {"6", "1.500"}}}},
        {"a coordinate order naming NEZ",
         test::JobText({"CO,Coord Order: NEZ", "MP,P1,CODE,100.000,200.000,10.000"}),
         {northFirst}},
        {"the same comment in lower case is a remark",
         test::JobText({"CO,coord order: nez", "MP,P1,CODE,100.000,200.000,10.000"}),
         {With(kP1, {{"99", "coord order: nez"}})}},
        {"angle units and empty comments give nothing, other comments a remark",
         test::JobText(
             {"MP,P1,CODE,100.000,200.000,10.000", "CO,Angle Units: GONS", "CO,abc,def,,ghi", "CO,"}),
         {With(kP1, {{"99", "abc,def,ghi"}})}},
        {"a set-up's backsight observation is skipped",
         test::JobText({"ST,S1,,B1,,1.500,123.4500", "F1,B1,1.300,10.000,0.0000,90.0000"}),
         {{{"kind", "SETUP"}, {"5", "S1"}, {"6", "1.500"}}, b1}},
        {"unless its angle is written otherwise",
         test::JobText({"ST,S1,,B1,,1.500,123.4500", "F1,B1,1.300,10.000,000.0000,90.0000"}),
         {{{"kind", "SETUP"}, {"5", "S1"}, {"6", "1.500"}},
          b1,
          {{"kind", "CONTROL"},
           {"5", "B1"},
           {"7", "000.00'00\""},
           {"8", "090.00'00\""},
           {"9", "10.000"},
           {"6", "1.300"}}}},
        {"a shot's code takes the non-empty cells after it",
         test::JobText({"SS,101,1.3,10.000,45.0000,90.0000,,TREE,,OAK", "XX,1,2", ""}),
         {{{"5", "101"},
           {"4", "TREE,OAK"},
           {"7", "045.00'00\""},
           {"8", "090.00'00\""},
           {"9", "10.000"},
           {"6", "1.3"}}}},
        {"control and coordinated points",
         test::JobText({"CP,K1,x,1.4,12.000,10.0000,90.0000", "CC,201,WALL,1.000,2.000,3.000"}),
         {{{"kind", "CONTROL"},
           {"5", "K1"},
           {"7", "010.00'00\""},
           {"8", "090.00'00\""},
           {"9", "12.000"},
           {"6", "1.4"}},
          {{"5", "201"}, {"4", "WALL"}, {"38", "1.000"}, {"37", "2.000"}, {"39", "3.000"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Import("survey.700", c.file, 102), c.rows);
        EXPECT_EQ(control.Warnings(), "");
    }
}

TEST_F(Nikon700ReaderTest, AResectionGivesItsSetupThenItsObservationsThenTheSetupAgain) {
    auto file = [](const std::string& resection) {
        return test::JobText({"CO,Start of Resection", "F1,K1,1.3,10.000,10.0000,90.0000",
                              "F1,K2,1.3,20.000,20.0000,90.0000", resection.c_str(),
                              "ST,S9,,K1,,1.500,10.0000"});
    };
    const RowCells setup = {{"kind", "SETUP"}, {"5", "S9"}, {"6", "1.500"}};
    const std::vector<RowCells> observations = {
        {{"kind", "CONTROL"},
         {"5", "K1"},
         {"7", "010.00'00\""},
         {"8", "090.00'00\""},
         {"9", "10.000"},
         {"6", "1.3"}},
        {{"kind", "CONTROL"},
         {"5", "K2"},
         {"7", "020.00'00\""},
         {"8", "090.00'00\""},
         {"9", "20.000"},
         {"6", "1.3"}},
        setup,
        {{"kind", "CONTROL"}, {"5", "K1"}, {"7", "010.00'00\""}},
    };
    std::vector<RowCells> expected = {With(setup, {{"373839", "100.000,200.000,5.000"}})};
    expected.insert(expected.end(), observations.begin(), observations.end());
    EXPECT_EQ(Import("res.700", file("RE,S9,,100.000,200.000,5.000"), 102), expected);
    expected[0] = setup; // no coordinates: no "373839"
    EXPECT_EQ(Import("res.700", file("RE,S9,,,,"), 102), expected);
}

TEST_F(Nikon700ReaderTest, BadRecordsAreWarnedAboutAndTheRestIsRead) {
    const std::vector<RowCells> rows =
        Import("bad.700",
               test::JobText({"SS,,1.3,10.000,45.0000,90.0000,,TREE", "ST,S1,,,,1.500,1.0000",
                              "SS,102,1.3,1x,45.0000,90.0000,,TREE"}),
               102);
    // A shot without its distance would stand on its set-up: left out whole.
    const std::vector<RowCells> expected = {{{"kind", "SETUP"}, {"5", "S1"}, {"6", "1.500"}}};
    EXPECT_EQ(rows, expected);
    // A set-up that names no backsight point (oriented by its azimuth) is sound.
    EXPECT_EQ(control.Warnings(),
              "\r\nbad.700 line 1: no point; the line is left out"
              "\r\nbad.700 line 3: the slope distance \"1x\" is not a number; the line is left out");
}

// Coordinates of whole metres are sound, followed by a code or not; a number
// after them tells that a decimal comma pushed them on.
TEST_F(Nikon700ReaderTest, WholeNumberCoordinatesAreRead) {
    const std::vector<RowCells> rows = Import(
        "whole.700",
        test::JobText({"MP,P1,CODE,100,200,10", "MP,P2,CODE,100,200,10,5", "MP,P3,,100,200,10,STN"}), 102);
    EXPECT_EQ(rows, (std::vector<RowCells>{
                        With(kP1, {{"38", "100"}, {"37", "200"}, {"39", "10"}}),
                        {{"5", "P3"}, {"4", "STN"}, {"38", "100"}, {"37", "200"}, {"39", "10"}}}));
    EXPECT_EQ(control.Warnings(),
              "\r\nwhole.700 line 2: the values \"100\" and \"200\" stand where one number stands "
              "(\"100,200\": a decimal comma?); numbers are read with a decimal point; the line is left out");
}

// A file in the layout the instruments write and the public format
// descriptions give (Nikon RAW V2.00): coordinate records of seven fields
// (kind, point, point id, the plan coordinates in the comment's order,
// elevation, code), a station record of eight, observations with a time before
// their code, a station oriented by its azimuth alone. Every record is read,
// the values where the layout puts them, with no warning: the control keeps
// its coordinates (north first, as the comment says) and codes (the last
// field), the backsight its circle reading (the station record's last field,
// after the backsight's azimuth), as the face-1 observation of it has it.
TEST_F(Nikon700ReaderTest, APublishedLayoutFileReadsWhole) {
    const std::string file = test::JobText({
        "CO,Nikon RAW data format V2.00",
        "CO,Coord Order: NEZ",
        "MP,S1,,2000.000,5000.000,100.000,STN",
        "UP,RO1,,2075.000,5050.000,101.250,STN",
        "ST,S1,,RO1,,1.550,33.4124,0.0000",
        "F1,RO1,1.600,90.139,0.0000,89.1200,09:14:03",
        "SS,101,1.600,12.345,45.3000,90.1020,09:15:11,KERB",
        "CP,RO1,,1.600,90.139,0.0000,89.1200,09:17:30,STN",
        "CC,201,,2010.000,5010.000,100.500,PEG",
        "ST,S2,,,,1.500,0.0000,0.0000",
        "F1,,1.500,,0.0000,110.5344,09:30:00",
        "SS,301,1.500,8.986,107.5916,102.3316,09:31:04,P",
    });
    const std::vector<RowCells> expected = {
        {{"kind", "STNINFO"},
         {"5", "S1"},
         {"4", "STN"},
         {"38", "5000.000"},
         {"37", "2000.000"},
         {"39", "100.000"}},
        {{"kind", "STNINFO"},
         {"5", "RO1"},
         {"4", "STN"},
         {"38", "5050.000"},
         {"37", "2075.000"},
         {"39", "101.250"},
         {"99", "Nikon RAW data format V2.00"}},
        {{"kind", "SETUP"}, {"5", "S1"}, {"6", "1.550"}},
        {{"kind", "CONTROL"}, {"5", "RO1"}, {"7", "000.00'00\""}},
        {{"5", "101"},
         {"4", "KERB"},
         {"7", "045.30'00\""},
         {"8", "090.10'20\""},
         {"9", "12.345"},
         {"6", "1.600"}},
        {{"kind", "CONTROL"},
         {"5", "RO1"},
         {"7", "000.00'00\""},
         {"8", "089.12'00\""},
         {"9", "90.139"},
         {"6", "1.600"}},
        {{"5", "201"}, {"4", "PEG"}, {"38", "5010.000"}, {"37", "2010.000"}, {"39", "100.500"}},
        {{"kind", "SETUP"}, {"5", "S2"}, {"6", "1.500"}},
        {{"5", "301"},
         {"4", "P"},
         {"7", "107.59'16\""},
         {"8", "102.33'16\""},
         {"9", "8.986"},
         {"6", "1.500"}},
    };
    EXPECT_EQ(Import("published.700", file, 102), expected);
    EXPECT_EQ(control.Warnings(), "");
}

// The angles stand in the unit the "Angle Units:" comment names. An instrument
// set to gons (the layout of a public NPL-352 sample) writes gons: each angle of
// a set-up, backsight, control observation and shot is read as gons and
// written as degrees, minutes and seconds; a later "DDDMMSS" comment takes the
// angles as they stand again. Read as degrees-minutes-seconds text, 107.9916
// gons would put the shot two metres from where the instrument saw it.
TEST_F(Nikon700ReaderTest, AnglesInGonsAreReadAsGons) {
    const std::string file = test::JobText({
        "CO,Angle Units: Gons",
        "CO,Coord Order: NEZ",
        "MP,1,,0.000,0.000,0.000,ST",
        "MP,9,,10.000,0.000,0.000,ST",
        "ST,1,,9,,1.430,100.0000,0.0000",
        "F1,9,1.500,10.000,50.0000,110.5344,13:47:08",
        "SS,2,1.500,8.986,107.9916,102.3376,14:00:04,P",
        "CP,9,,1.500,10.000,200.0000,100.0000,14:05:00,ST",
        "CO,Angle Units: DDDMMSS",
        "SS,3,1.500,7.706,110.4854,103.4352,14:00:51,P",
    });
    const std::vector<RowCells> expected = {
        {{"kind", "STNINFO"}, {"5", "1"}, {"4", "ST"}, {"38", "0.000"}, {"37", "0.000"}, {"39", "0.000"}},
        {{"kind", "STNINFO"}, {"5", "9"}, {"4", "ST"}, {"38", "0.000"}, {"37", "10.000"}, {"39", "0.000"}},
        {{"kind", "SETUP"}, {"5", "1"}, {"6", "1.430"}},
        {{"kind", "CONTROL"}, {"5", "9"}, {"7", "000.00'00\""}},
        {{"kind", "CONTROL"},
         {"5", "9"},
         {"7", "045.00'00\""},
         {"8", "099.28'51\""},
         {"9", "10.000"},
         {"6", "1.500"}},
        {{"5", "2"}, {"4", "P"}, {"7", "097.11'33\""}, {"8", "092.06'14\""}, {"9", "8.986"}, {"6", "1.500"}},
        {{"kind", "CONTROL"},
         {"5", "9"},
         {"7", "180.00'00\""},
         {"8", "090.00'00\""},
         {"9", "10.000"},
         {"6", "1.500"}},
        {{"5", "3"}, {"4", "P"}, {"7", "110.48'54\""}, {"8", "103.43'52\""}, {"9", "7.706"}, {"6", "1.500"}},
    };
    EXPECT_EQ(Import("gons.700", file, 102), expected);
    EXPECT_EQ(control.Warnings(), "");
}

// A file that ends inside its last record: that record is left out, named, in
// both passes (never a shot with a cut angle or without its code).
TEST_F(Nikon700ReaderTest, ACutLastRecordIsLeftOutNamed) {
    std::string text = test::JobText({"MP,P1,CODE,100.000,200.000,10.000",
                                      "SS,101,1.3,10.000,45.0000,90.0000,,TREE", "SS,102,1.3,12.000,46.0"});
    text.resize(text.size() - 2);
    const std::vector<RowCells> rows = Import("cut.700", text, 102);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("5"), "P1");
    EXPECT_EQ(rows[1].at("5"), "101");
    EXPECT_EQ(control.Warnings(),
              "\r\ncut.700 line 3: the file ends inside this line: it holds 5 fields where line 2 "
              "holds 8; the line is left out");
}

TEST_F(Nikon700ReaderTest, Read700fileConvertsGonsAndTakesMeanBacksightComments) {
    std::string grid = NewRawGrid();
    control.SetGridOutFile(grid);
    std::int32_t mode = 102;
    ASSERT_TRUE(control.LoadFile(Write("pub.700", test::JobText({
                                                      "ST,S1,,B1,,1.500,123.4500 x,45.0000",
                                                      "CO,-->BS/RO MEAN:x:123\xF8"
                                                      "4500:90\xF8"
                                                      "0000:10.000m :1.300",
                                                      "CO,coord order: nez",
                                                      "CO,Angle Units: GONS",
                                                      "SS,101,1.3,10.000,-1,100,,TREE",
                                                      "SS,102,1.3,10.000,100,100,,TREE",
                                                      "MP,P1,CODE,100.000,200.000,10.000",
                                                  })),
                                 mode));
    const int before = control.Output().CurrentRow();
    control.Read700file();
    std::vector<RowCells> added = test::ReadRows(control.Output().grid(), before + 1);
    added.resize(static_cast<std::size_t>(control.Output().CurrentRow() - before));
    const std::vector<RowCells> expected = {
        {{"kind", "SETUP"}, {"5", "S1"}, {"6", "1.500"}},
        {{"kind", "CONTROL"}, {"5", "B1"}, {"7", "123.45'00\""}, {"21", "045.00'00\""}},
        {{"kind", "CONTROL"},
         {"5", "B1"},
         {"7", "123.45'00\""},
         {"8", "090.00'00\""},
         {"9", "10.000"},
         {"6", "1.300"}},
        {{"5", "102"},
         {"4", "TREE"},
         {"7", "090.00'00\""},
         {"8", "090.00'00\""},
         {"9", "10.000"},
         {"6", "1.3"}},
        With(kP1, {{"kind", "STNINFO"}, {"38", "200.000"}, {"37", "100.000"}}),
    };
    EXPECT_EQ(added, expected);
}

} // namespace
} // namespace importer
