// The Nikon 400 reader (mode 108): known points first, then set-ups, observations
// and coordinated points in file order.
#include <gtest/gtest.h>

#include "ImporterFixture.h"

namespace importer {
namespace {

using test::RowCells;

class Nikon400ReaderTest : public test::ReaderFixture {};

TEST_F(Nikon400ReaderTest, RecordTypesBecomeRowsWithKnownPointsFirst) {
    const std::string file = test::JobText({
        "X,0,,STN1,,1.5",
        "X,2,,STN2,stn2,12.345,0.0000,90.0000,1.5",
        "X,2,,101,tree,10.5,123.4530,89.5900,1.3",
        "X,2,,102,(kerb),10.5,123.4530,89.5900,",
        "X,1,,K1,,5000.0,2000.0,10.0",
        "X,3,,201,x,100,200,3",
        "X,4,,202,(kerb),101,201,4",
        "X,3,,203,xy,102,202,",
        "X,3,,204,,103,203,5",
        "",
    });
    const std::vector<RowCells> expected = {
        {{"kind", "STNINFO"}, {"5", "K1"}, {"38", "2000.0"}, {"37", "5000.0"}, {"39", "10.0"}},
        {{"kind", "SETUP"}, {"5", "STN1"}, {"6", "1.500"}},
        {{"kind", "CONTROL"},
         {"5", "STN2"},
         {"7", "000.00'00\""},
         {"8", "090.00'00\""},
         {"9", "12.345"},
         {"6", "1.500"}},
        {{"5", "101"},
         {"4", "TREE"},
         {"7", "123.45'30\""},
         {"8", "089.59'00\""},
         {"9", "10.500"},
         {"6", "1.300"}},
        {{"5", "102"},
         {"4", "KERB"},
         {"7", "123.45'30\""},
         {"8", "089.59'00\""},
         {"9", "10.500"},
         {"6", "0.000"}},
        {{"5", "201"}, {"4", "SP"}, {"38", "200"}, {"37", "100"}, {"39", "3"}},
        {{"5", "202"}, {"4", "(KERB)"}, {"38", "201"}, {"37", "101"}, {"39", "4"}},
        {{"5", "203"}, {"4", "XY"}, {"38", "202"}, {"37", "102"}},
        {{"5", "204"}, {"38", "203"}, {"37", "103"}, {"39", "5"}},
    };
    EXPECT_EQ(Import("survey.400", file, 108), expected);
    EXPECT_EQ(control.Warnings(), "");
}

// Numbers written with decimal commas: a set-up so split is left out, named,
// and the observations under it with it, each named (never computed from an
// earlier station); an observation whose split numbers happen to fill a
// record's nine fields ("12,5,75,3000" for 12.5 and 75.3000) is named, never
// read as a distance of 12 and a target height of 3000.
TEST_F(Nikon400ReaderTest, NumbersSplitAtDecimalCommasAreNamedAndASetupTakesItsObservations) {
    const std::string file = test::JobText({
        "CO,1,,STN1,,5000.000,1000.000,10.000",
        "CO,0,,STN1,,1.550",
        "CO,2,,101,kerb,25.340,45.3020,89.5510,1.300",
        "CO,2,,103,kerb,12,5,75,3000",
        "CO,0,,STN2,,1,550",
        "CO,2,,102,kerb,25.340,45.3020,89.5510,1.300",
        "CO,0,,STN3,,1.600",
        "CO,2,,104,kerb,25.340,45.3020,89.5510,1.300",
    });
    std::vector<std::string> points;
    for (const RowCells& row : Import("commas.400", file, 108)) points.push_back(row.at("5"));
    EXPECT_EQ(points, (std::vector<std::string>{"STN1", "STN1", "101", "STN3", "104"}));
    EXPECT_EQ(
        control.Warnings(),
        "\r\ncommas.400 line 5: the line holds 7 fields, more than a \"0\" record's 6 (decimal commas?); "
        "numbers are read with a decimal point; the line is left out"
        "\r\ncommas.400 line 4: the values \"12\" and \"5\" stand where one number stands (\"12,5\": a "
        "decimal comma?); numbers are read with a decimal point; the line is left out"
        "\r\ncommas.400 line 6: its set-up (line 5) is left out, so it cannot be placed; the line is left "
        "out");
}

} // namespace
} // namespace importer
