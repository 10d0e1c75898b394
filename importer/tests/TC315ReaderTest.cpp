// The TC315 reader (mode 122): station set-ups with coordinates and instrument
// height, shots with the target height last given, value blocks by key.
#include <gtest/gtest.h>

#include "ImporterFixture.h"
#include "TC315Lines.h"
#include "importer/readers/TC315Reader.h"

namespace importer {
namespace {

using test::RowCells;
using test::TC315Block;
using test::TC315Point;
using test::TC315Text;

class TC315ReaderTest : public test::ReaderFixture {};

TEST_F(TC315ReaderTest, StationsAndShotsWithTheirHeights) {
    const std::string file = test::JobText({
        TC315Text("KN STAT").c_str(),
        TC315Point("S", "100",
                   TC315Block("E_", "2000.000", "m") + TC315Block("N_", "5000.000", "m") +
                       TC315Block("Z ", "10.000", "m"))
            .c_str(),
        TC315Text("INPUT", TC315Block("ih", "1.550", "m")).c_str(),
        TC315Point("TREE", "2000", TC315Block("Hz", "10.0000", "DMS")).c_str(),
        TC315Text("INPUT", TC315Block("th", "1.300", "m")).c_str(),
        TC315Point("TREE", "2001",
                   TC315Block("Hz", "123.4530", "DMS") + TC315Block("V1", "90.0000", "DMS") +
                       TC315Block("SD", "10", "ft"))
            .c_str(),
        TC315Text("POLAR").c_str(),
        TC315Point("", "2002", TC315Block("SD", "5.000", "m")).c_str(),
        TC315Text("UN STAT").c_str(),
        TC315Point("TREE", "2003", TC315Block("SD", "5.000", "m")).c_str(),
    });
    const std::vector<RowCells> expected = {
        {{"kind", "SETUP"},
         {"5", "100"},
         {"38", "2000.000"},
         {"37", "5000.000"},
         {"39", "10.000"},
         {"6", "1.550"}},
        {{"5", "2000"}, {"4", "TREE"}, {"7", "010.00'00\""}},
        {{"5", "2001"},
         {"4", "TREE"},
         {"6", "1.300"},
         {"7", "123.45'30\""},
         {"8", "090.00'00\""},
         {"9", "3.048"}},
        {{"5", "2002"}, {"6", "1.300"}, {"9", "5.000"}},
        // A point record after a station text that is not flagged "S" gives no row.
    };
    EXPECT_EQ(Import("station.raw", file, 122), expected);
    EXPECT_EQ(control.Warnings(), "");
}

TEST(TC315Field, ValueWindowAndUnit) {
    struct Case {
        std::string line;
        const char* key;
        std::optional<std::string> value;
    } const cases[] = {
        {"x" + TC315Block("SD", "12.5", "m"), "SD", "12.5"},
        {"x" + TC315Block("SD", "10", "ft"), "SD", "3.048"},
        {"x" + TC315Block("SD", "ten", "ft"), "SD", "ten"},
        {"x" + TC315Block("Hz", "123.4530", "DMS"), "SD", ""},
        {TC315Block("SD", "12.5", "m"), "SD", ""}, // only after the line's first character
        {"x|SD  12.5", "SD", std::nullopt},        // a block cut short has no unit
        {"x|SD ", "SD", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(GetTC315Field(c.line, c.key), c.value) << c.line;
}

} // namespace
} // namespace importer
