// The LandScape ASC listing (mode 110): stations, set-ups with their backsight
// correction moved onto the rows observed from them, control observations, and
// detail points whose codes carry their string number and attribute.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ImporterFixture.h"
#include "importer/readers/LandScapeAscReader.h"
#include "testsupport/HeadlessRun.h"

namespace importer {
namespace {

using test::RowCells;

std::string Fixture(const std::string& name) {
    std::ifstream in(vn::test::TestDataPath("importer/" + name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class LandScapeAscReaderTest : public test::ReaderFixture {};

TEST_F(LandScapeAscReaderTest, ListingBecomesStationsSetupsAndCodedShots) {
    const std::string kerb = "KERB_LINE(1) W=0.1";
    const std::string backsight = "0.10'00\"";
    const std::vector<RowCells> expected = {
        {{"kind", "STNINFO"}, {"5", "ST1"}, {"38", "1000.000"}, {"37", "2000.000"}, {"39", "50.000"}},
        {{"kind", "STNINFO"}, {"5", "ST2"}, {"38", "1100.000"}, {"37", "2000.000"}, {"39", "???"}},
        {{"kind", "SETUP"},
         {"5", "ST1"},
         {"6", "1.550"},
         {"HA+", "1"},
         {"38", "1000.000"},
         {"37", "2000.000"},
         {"39", "50.000"}},
        // Horizontal distance before slope; the correction reaches the control row.
        {{"kind", "CONTROL"},
         {"5", "ST2"},
         {"6", "1.300"},
         {"7", "090.00'00\""},
         {"8", "089.30'00\""},
         {"9", "100.000"},
         {"HA+", backsight}},
        // Two "more at" continuations: all three entities' descriptions, in order.
        {{"5", "101"},
         {"4", kerb + ",TREE,LIGHT_POST"},
         {"6", "1.500"},
         {"7", "010.00'00\""},
         {"8", "090.00'00\""},
         {"9", "12.345"},
         {"373839", "1010.000,2005.000,49.500"},
         {"HA+", backsight}},
        // No coordinates: 0,0,-999.
        {{"5", "102"},
         {"4", kerb},
         {"7", "020.00'00\""},
         {"8", "090.00'00\""},
         {"9", "5.000"},
         {"373839", "0,0,-999"},
         {"HA+", backsight}},
        // The string's end point; "[2]" leaves the name; a "???" height is -999.
        {{"5", "103"}, {"4", kerb}, {"373839", "1.000,2.000,-999"}, {"HA+", backsight}},
        // An unknown backsight correction: the set-up still gets "1", its shots nothing.
        {{"kind", "SETUP"}, {"5", "ST2"}, {"6", "1.600"}, {"HA+", "1"}},
        {{"5", "104"},
         {"4", "TREE"},
         {"7", "045.00'00\""},
         {"8", "090.00'00\""},
         {"9", "7.000"},
         {"373839", "0,0,-999"}},
    };
    EXPECT_EQ(Import("survey.asc", Fixture("survey.asc"), 110), expected);
    // The unknown kind is named once in the warnings, though two records carry
    // it, and no box interrupts the import.
    EXPECT_EQ(
        control.Warnings(),
        "\r\nsurvey.asc line 32: the record kind \"7Z\" is not known; records of that kind are left out");
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(LandScapeAscReaderTest, ListingWithoutIndexesGivesStationsOnly) {
    const std::string text = test::JobText({
        "title",
        "==========",
        "1: STATION ST1 known,1.000(M),2.000(M),3.000(M),",
        "2: OBS,PT 5,Descr \"A B\"",
        "==========",
    });
    const std::vector<RowCells> expected = {
        {{"kind", "STNINFO"}, {"5", "ST1"}, {"38", "1.000"}, {"37", "2.000"}, {"39", "3.000"}},
    };
    EXPECT_EQ(Import("plain.asc", text, 110), expected);
}

// A station whose coordinates are written with decimal commas, or are NaN or
// 1e308, is left out and named, never put at northing 0; a 1 MB line is named.
TEST_F(LandScapeAscReaderTest, AStationWhoseCoordinatesAreNoNumbersIsLeftOutAndNamed) {
    const std::string longLine(1 << 20, 'x');
    const std::pair<const char*, const char*> cases[] = {
        {longLine.c_str(), "the line is 1048576 characters long, no record; it is left out"},
        {"1: STATION ST9 known,1000,500(M),2000,250(M),50,000(M),",
         "the station easting \"1000,500\" has a decimal comma"},
        {"1: STATION ST9 known,NaN(M),2000.250(M),50.000(M),", "the station easting \"NaN\" is not a number"},
        {"1: STATION ST9 known,1000.500(M),1e308(M),50.000(M),",
         "the station northing \"1e308\" is out of range"},
    };
    for (const auto& [line, told] : cases) {
        SCOPED_TRACE(line);
        const std::string text = test::JobText(
            {"title", "==========", "1: STATION ST1 known,1.000(M),2.000(M),3.000(M),", line, "=========="});
        const std::vector<RowCells> rows = Import("commas.asc", text, 110);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].at("5"), "ST1");
        EXPECT_NE(control.Warnings().find(std::string("commas.asc line 4: ") + told), std::string::npos)
            << control.Warnings();
    }
}

// A value with a decimal comma where a set-up or a shot reads it: the line is
// named and left out, never split at its comma into a wrong number (a set-up
// placed from the station "1000,500" at E 1000, N 500; a distance "5,123" read
// as 5), nor written without the value.
TEST_F(LandScapeAscReaderTest, ADecimalCommaReadThroughASetupOrAShotIsLeftOutAndNamed) {
    const struct {
        const char* line;
        const char* index; // the line of the sequential index that reads it
        const char* told;
    } cases[] = {
        {"2: SETUP AT ST9,Inst 1.550(M),coords @1,", "(set-up),20 in 2",
         "the easting \"1000,500\" has a decimal comma"},
        {"2: OBS,PT 102,Descr \"KERB\",HA 20\xB0"
         "00'00\"(DMS),VA 90\xB0"
         "00'00\"(DMS),Horiz 5,123(M),",
         "(pt),24 in 2", "the distance \"5,123\" has a decimal comma"},
        {"2: OBS,PT 102,Descr \"KERB\",Pogo from top of 1,500(M),HA 20\xB0"
         "00'00\"(DMS),VA 90\xB0"
         "00'00\"(DMS),"
         "Horiz 5.123(M),",
         "(pt),24 in 2", "the target height \"1,500\" has a decimal comma"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string text =
            test::JobText({"title", "==========", "1: STATION ST9 known,1000,500(M),2000.250(M),50.000(M),",
                           c.line, "==========", "seqential index:", "----", c.index, "=========="});
        EXPECT_EQ(Import("commas.asc", text, 110), std::vector<RowCells>()) << "nothing of the line is read";
        EXPECT_NE(
            control.Warnings().find(std::string("commas.asc line 4: ") + c.told + "; the line is left out"),
            std::string::npos)
            << control.Warnings();
    }
}

// A height that is no number, where a set-up's station or a shot gives its
// position, is named and unknown (-999); the easting and northing are kept,
// never the refused height.
TEST_F(LandScapeAscReaderTest, ARefusedHeightIsNamedAndUnknownThePositionKept) {
    const struct {
        const char* station;
        const char* line;
        const char* index;
        const char* told;
        RowCells position; // of the first row read after the station's
    } cases[] = {
        {"1: STATION ST9 known,1000.500(M),2000.250(M),50,000(M),",
         "2: SETUP AT ST9,Inst 1.550(M),coords @1,",
         "(set-up),20 in 2",
         "the height \"50,000\" has a decimal comma",
         {{"38", "1000.500"}, {"37", "2000.250"}, {"39", "-999"}}},
        {"1: STATION ST9 known,1000.500(M),2000.250(M),50.000(M),",
         "2: OBS,PT 102,Descr \"KERB\",E 1.000,N 2.000,HT 1e308(M),",
         "(pt),24 in 2",
         "the height \"1e308\" is out of range",
         {{"373839", "1.000,2.000,-999"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string text =
            test::JobText({"title", "==========", c.station, c.line, "==========", "seqential index:", "----",
                           c.index, "=========="});
        const std::vector<RowCells> rows = Import("heights.asc", text, 110);
        ASSERT_FALSE(rows.empty());
        for (const auto& [column, value] : c.position) {
            ASSERT_EQ(rows.back().count(column), 1u) << column;
            EXPECT_EQ(rows.back().at(column), value) << column;
        }
        EXPECT_NE(control.Warnings().find(std::string("heights.asc line 4: ") + c.told), std::string::npos)
            << control.Warnings();
    }
}

// A point whose coordinates are written with decimal commas is named and left
// out, never put at 0,0; a point of neither coordinates nor an observation
// likewise; a string attribute holding a comma is named and left out of the
// codes, never a code of its own. The sound twins read whole.
TEST_F(LandScapeAscReaderTest, DecimalCommasInAPointsCoordinatesOrAStringAttributeAreNamed) {
    auto listing = [](const std::string& point, const std::string& attribute) {
        const std::string lines[] = {"title",
                                     "==========",
                                     "1: OBS,PT 101,Descr \"KERB LINE\",E 1.000,N 2.000,HT 3.000(M),",
                                     point,
                                     "3: Descr \"KERB LINE\",ATTR[" + attribute + "],descr @1->2",
                                     "==========",
                                     "string index:",
                                     "----",
                                     "(KERB LINE),- in 3",
                                     "==========",
                                     "seqential index:",
                                     "----",
                                     "(pt),24 in 1",
                                     "(pt),24 in 2",
                                     "=========="};
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        return text;
    };
    const std::string unknown = "???"; // the listing's unknown height
    const std::string sound = "2: OBS,PT 103[2],Descr \"KERB LINE\",E 1.500,N 2.500,HT " + unknown + "(M),";
    std::vector<RowCells> rows = Import("sound.asc", listing(sound, "W=0.1"), 110);
    EXPECT_EQ(rows, (std::vector<RowCells>{
                        {{"5", "101"}, {"4", "KERB_LINE(1) W=0.1"}, {"373839", "1.000,2.000,3.000"}},
                        {{"5", "103"}, {"4", "KERB_LINE(1) W=0.1"}, {"373839", "1.500,2.500,-999"}}}));
    EXPECT_EQ(control.Warnings(), "");
    const std::string commas = "2: OBS,PT 103[2],Descr \"KERB LINE\",E 1,000,N 2,000,HT " + unknown + "(M),";
    rows = Import("commas.asc", listing(commas, "W=0,1"), 110);
    EXPECT_EQ(rows, (std::vector<RowCells>{
                        {{"5", "101"}, {"4", "KERB_LINE(1)"}, {"373839", "1.000,2.000,3.000"}}}));
    EXPECT_EQ(
        control.Warnings(),
        "\r\ncommas.asc line 5: the string attribute \"W=0,1\" holds a comma (a decimal comma?); the "
        "attribute is left out"
        "\r\ncommas.asc line 4: the coordinates are not read whole (a decimal comma?); the line is left out");
    rows = Import("nowhere.asc", listing("2: OBS,PT 103,Descr \"KERB LINE\",", "W=0.1"), 110);
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_EQ(control.Warnings(),
              "\r\nnowhere.asc line 4: the point has neither coordinates nor an observation; it is left out");
}

TEST_F(LandScapeAscReaderTest, DescriptionWithoutClosingQuoteFailsAndNamesTheLine) {
    const std::string text = test::JobText({"title", "==========", "1: OBS,PT 5,Descr \"KERB", "=========="});
    std::string grid = NewRawGrid();
    control.SetGridOutFile(grid);
    std::int32_t mode = 110;
    EXPECT_FALSE(control.LoadFile(Write("bad.asc", text), mode));
    EXPECT_NE(LogText().find("line 3"), std::string::npos) << LogText();
    EXPECT_NE(LogText().find("closing double quote"), std::string::npos) << LogText();
}

TEST_F(LandScapeAscReaderTest, ReferenceLoopsEnd) {
    // A point that continues into itself and a string whose elements point at each other.
    const std::string text = test::JobText({
        "title",
        "==========",
        "1: OBS,PT 7,Descr \"A\",E 1.000,N 2.000,HT 3.000(M),more at 1",
        "2: Descr \"A\",descr @1->1,next @3",
        "3: Descr \"A\",descr @1->1,next @2",
        "==========",
        "string index:",
        "----",
        "(A),- in 2",
        "==========",
        "seqential index:",
        "----",
        "(pt),24 in 1",
        "==========",
    });
    const std::vector<RowCells> rows = Import("loop.asc", text, 110);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("5"), "7");
}

TEST(LandScapeRawData, FieldsInOrderAndDegreeMarks) {
    struct Case {
        const char* text;
        const char* fields;
    } const cases[] = {
        {"", ",,,,"},
        {",Pogo from top of 1.2(M),HA 1\xF8"
         "02'03\"(DMS),VA 90\xC3\xB8"
         "00'00\"(DMS),Slope 4.5(M),",
         "1.2,1.02'03\",90.00'00\",4.5,"},
        {",Horiz 3.0(M),Slope 3.1(M),", ",,,3.0,"},
    };
    for (const Case& c : cases) EXPECT_EQ(LSGetRawData(c.text), c.fields) << c.text;
}

} // namespace
} // namespace importer
