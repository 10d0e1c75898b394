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

} // namespace
} // namespace importer
