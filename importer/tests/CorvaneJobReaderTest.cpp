// The field software's job reader (mode 100 when the file begins "CO" or "$"): each
// record kind's rows, codes with their flags, millimetre rounding, the position line
// of a GPS point, and bad records.
#include <gtest/gtest.h>

#include "ImporterFixture.h"
#include "importer/readers/CorvaneJobReader.h"

namespace importer {
namespace {

using test::RowCells;

// These tests write small job files and compare the rows read back from the saved grid, cell by
// cell under their labels, together with the exact warning text.
class CorvaneJobReaderTest : public test::ReaderFixture {};

// The check is on the file's first characters and minds case: "co,job" is refused, and so is an
// empty file.
TEST_F(CorvaneJobReaderTest, OnlyFilesBeginningCOOrDollarAreTheFieldSoftwares) {
    const std::pair<std::string, bool> cases[] = {{"CO,Job\r\n5=1\r\n", true},
                                                  {"$TS,,1\r\n", true},
                                                  {"5=101\r\n", false},
                                                  {"co,job\r\n", false},
                                                  {"", false}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(isaCorvanejob(Write("a.job", text)), expected) << text;
}

// After "@" the first flag gives the quality word and the second the class word, each with its own
// leading blank. An unknown flag adds nothing, so "@Ax" gives " APX" and "@x9" gives " DB"; "@"
// alone gives an empty suffix.
TEST(CorvaneFlags, TheFlagsGiveQualityAndClassWords) {
    const std::pair<const char*, const char*> cases[] = {{"@I1", " IGN C"},  {"@Ax", " APX"}, {"@-5", " GC"},
                                                         {"@A:", " APX DS"}, {"@", ""},       {"@x9", " DB"}};
    for (const auto& [flags, suffix] : cases) EXPECT_EQ(GetCEFlagSuffix(flags), suffix) << flags;
    // Only the bracket characters go; the text between them stays.
    EXPECT_EQ(RemoveBrackets("KERB(1)"), "KERB1");
}

TEST_F(CorvaneJobReaderTest, RecordsBecomeRows) {
    // The job header gives no row. A set-up record gives a SETUP row, and a CONTROL row as well
    // when it names a second point: S1 with B1 gives two rows, S2 with empty fields one. The GPS
    // point takes its coordinates from the "=" line after it.
    const std::string file = test::JobText({
        "CO,Job header",
        "^STN,S1,1000.12345,2000,50",
        "^TS-SETUP,S1,1.5,B1,1.3,x,0.0000,90.0000,12.34567",
        "^TS-SETUP,S2,1.6,,,,,,",
        "^TS-STNSHOT,B2,45.3020,89.5510,25.3404,1.3,STN",
        "$TS,,101,KERB(1),123.4530,89.5900,10.5,1.3,@I1",
        "$TS,,102,TREE,10.0000,90.0000,5,1.5,I1",
        "$GPS,,201,(POST)",
        "=,1000.5,2000.5,10.25",
        "$GIS,,301,FENCE,1001,2001,x",
        "$GIS,,302,FENCE,1002,2002,",
    });
    // Angles are read as degrees, then two digits of minutes and two of seconds, so 45.3020 is
    // written 045.30'20". Lengths are rounded to three decimals: 12.34567 becomes 12.346. Point
    // 102 keeps the plain code TREE because its last field "I1" lacks the "@" that marks flags.
    const std::vector<RowCells> expected = {
        {{"kind", "SETUP"}, {"5", "S1"}, {"38", "1000.123"}, {"37", "2000.000"}, {"39", "50.000"}},
        {{"kind", "SETUP"}, {"5", "S1"}, {"6", "1.500"}},
        {{"kind", "CONTROL"},
         {"5", "B1"},
         {"7", "000.00'00\""},
         {"8", "090.00'00\""},
         {"9", "12.346"},
         {"6", "1.300"}},
        {{"kind", "SETUP"}, {"5", "S2"}, {"6", "1.600"}},
        {{"kind", "CONTROL"},
         {"5", "B2"},
         {"7", "045.30'20\""},
         {"8", "089.55'10\""},
         {"9", "25.340"},
         {"6", "1.300"}},
        {{"5", "101"},
         {"4", "KERB1 IGN C"},
         {"7", "123.45'30\""},
         {"8", "089.59'00\""},
         {"9", "10.500"},
         {"6", "1.300"}},
        {{"5", "102"},
         {"4", "TREE"},
         {"7", "010.00'00\""},
         {"8", "090.00'00\""},
         {"9", "5.000"},
         {"6", "1.500"}},
        {{"5", "201"}, {"4", "POST"}, {"38", "1000.500"}, {"37", "2000.500"}, {"39", "10.250"}},
        // A height that is not a number leaves its point out, never at a level of 0;
        // a point without a height has none.
        {{"5", "302"}, {"4", "FENCE"}, {"38", "1002.000"}, {"37", "2002.000"}},
    };
    EXPECT_EQ(Import("field.job", file, 100), expected);
    EXPECT_EQ(control.Warnings(),
              "\r\nfield.job line 10: the height \"x\" is not a number; the line is left out");
}

// A missing height is judged by record kind: a station record without one is left out here, while
// a "$GIS" point without one is kept in the test above.
TEST_F(CorvaneJobReaderTest, BadRecordsAreWarnedAboutAndTheRestIsRead) {
    const std::string noPosition = ": the GPS point has no position line after it; the line is left out";
    struct Case {
        std::string record, warning;
    } const cases[] = {
        {"$TS,,,KERB,1.0000,90.0000,5,1.5", "no point; the line is left out"},
        {"^TS-SETUP,,1.5", "no station; the line is left out"},
        {"$GPS,,201,POST", "the GPS point has no position line after it; the line is left out"},
        {"$GPS,,201,POST\r\n$TS,,7,X,1.0000,90.0000,5,1.5",
         "the GPS point has no position line after it; the line is left out"},
        {"$TS,,102,TREE,1x,90.0000,5,1.5",
         "the horizontal angle \"1x\" is not a number; the line is left out"},
        {"$TS,,102,TREE,45,3020,90.0000,5.000,1.500",
         "the values \"45\" and \"3020\" stand where one number stands (\"45,3020\": a decimal comma?); "
         "numbers are read with a decimal point; the line is left out"},
        {"^STN,S1,1000.000,2000.000,", "no height; the line is left out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        std::vector<RowCells> rows = Import("bad.job", "CO,x\r\n$GIS,,9,X,1,2,3\r\n" + c.record, 100);
        // ASSERT rather than EXPECT, since front() on an empty vector is undefined.
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front()["5"], "9");
        EXPECT_EQ(control.Warnings(), "\r\nbad.job line 3: " + c.warning);
    }
}

} // namespace
} // namespace importer
