// Coordinate listings (26, 55, 48) and geometry texts (27, 44).
#include <gtest/gtest.h>

#include <algorithm>

#include "rawconv/RawConverter.h"
#include "rawconv/tests/readers/ReaderFixtures.h"

namespace rawconv {
namespace {

using test::AtColumns;
using test::CountOf;
using test::Lines;
using test::RunNamed;

// The coordinates are the same for each point, so the cases differ only in number, code and
// remark. A remark has 45 columns, 61 to 105, before the first coordinate would overwrite it.
std::string FeaturePoint(std::string_view number, std::string_view code, std::string_view remark) {
    return AtColumns(
        {{0, number}, {7, code}, {61, remark}, {106, "1000.000"}, {118, "2000.000"}, {129, "10.5"}});
}

TEST(ConvertFeatureListing, TablesAfterHeaders) {
    const std::string input =
        Lines({"    Pt# Feature (first line: never a header)", FeaturePoint("   99", "LOST", ""),
               "    Pt# Feature   Codes", FeaturePoint("   101", "KERB", ""),
               // Two blanks end no table: a point line without coordinates, left out.
               FeaturePoint("102", "TREE", "NEAR GATE"), "  ", " ", FeaturePoint("555", "OUT", ""),
               "    Pt# Feature", FeaturePoint("103", "LAMP", "")});
    // Column 106 comes out as 38= and column 118 as 37=. A remark follows these lines as 99=, and
    // an empty one writes nothing.
    const std::string point = "38=1000.000\r\n37=2000.000\r\n39=10.5\r\n";
    EXPECT_EQ(RunNamed("ConvertFeatureListing", input).output,
              "5=101\r\n4=KERB\r\n" + point + "5=102\r\n4=TREE\r\n" + point + "99=NEAR GATE\r\n" +
                  "5=103\r\n4=LAMP\r\n" + point);
    EXPECT_EQ(RunNamed("ConvertFeatureListing", Lines({"title", "no header"})).output, "");
}

// The number written is a counter, not the letter in column 0: A is 1, B is 2 and C is 3. Lines
// beginning with a blank take no number, and that includes the repeated header.
TEST(ConvertRefStnListing, PointsNumberedAfterTheOneHeader) {
    const std::string input =
        Lines({"title", "        Ref./Stn  Easting",
               AtColumns({{0, "A"}, {4, "STN1"}, {51, "100.0"}, {65, "200.0"}}), " skipped", "B   REF",
               "        Ref./Stn", AtColumns({{0, "C"}, {4, "X"}, {51, "1"}, {65, "2"}})});
    // B has no coordinates: left out, its number kept.
    EXPECT_EQ(RunNamed("ConvertRefStnListing", input).output,
              Lines({"5=1", "4=STN1", "38=100.0", "37=200.0", "5=3", "4=X", "38=1", "37=2"}));
}

TEST(ConvertFramedCoordinates, RecordsAndDigitGroups) {
    // The hex escape stops at the H of HEADER because H is no hex digit; a text starting with 0 to
    // 9 or A to F would be drawn into the escape.
    const std::string input = Lines({
        "\x02HEADER+101_ *KERB_x,d+0012345678+0001234500-0001234500t_+",
        "102_ *LAMP_,d+0001230000+0000000000+0000000001t_+_+no comma here_+,starts with comma_+",
        "d1_ *A_,+0000010000tFFFF\x03",
    });
    // The block of the last record runs from the first d, in its point number:
    // no digit groups there, the point is left out.
    const test::ConverterRun run = RunNamed("ConvertFramedCoordinates", input);
    // Each group is a sign and ten digits with four implied decimals: +0012345678 is 1234.5678.
    // Positive values lose their leading zeros and trailing decimal zeros, so +0001230000 is
    // "123." and +0000000001 is ".0001"; the negative value keeps its leading zeros.
    EXPECT_EQ(run.output,
              Lines({"5=101", "4=KERB", "37=1234.5678", "38=123.45", "39=-000123.45", // implied decimals
                     "5=102", "4=LAMP", "37=123.", "38=0", "39=.0001"}));             // zeros
    // The texts without a comma or starting with one are dropped silently; only the record with
    // unreadable groups earns a note.
    ASSERT_EQ(run.notes.size(), 1u);
    // The quoted text is the 11 characters after the first d, the width of one group with its
    // sign.
    EXPECT_TRUE(run.notes[0].starts_with("line 3: the northing \"1_ *A_,+000\"")) << run.notes[0];

    // Inputs that hold no complete record still succeed and write nothing. The X before the first
    // + keeps the other cases from being empty merely because their text begins with +.
    const struct {
        const char* what;
        std::string input;
    } empty[] = {
        {"text beginning +", Lines({"+101_ *A_,d+0000010000t"})},
        {"marks only", Lines({"X+_+_+_+"})},
        {"no comma", Lines({"X+101_ *A_d+0000010000t"})},
        {"short ETX line", Lines({"\x03", "\x02\x03"})},
        {"nothing", ""},
    };
    for (const auto& c : empty) {
        SCOPED_TRACE(c.what);
        auto run = RunNamed("ConvertFramedCoordinates", c.input);
        EXPECT_TRUE(run.result);
        EXPECT_EQ(run.output, "");
    }
}

TEST(ConvertLineSections, CentreAndSurfaceLines) {
    // In the surface section the line after each point is passed over without a number or a note.
    // Indentation alone does not decide this, as " 1,2,3" is read. "junk" and "7,8,9" stand
    // outside any section and are ignored.
    const std::string input =
        Lines({"title", "    CENTERLINE: A", "0,0,100", " 10 , 0 , 101 ", "  END: ", "  END:", "junk",
               "    SURFACE LINE: B", " 1,2,3", " indented skipped", "4,5,6", " skipped too",
               "    END:", "    centerline: lower case is no header", "7,8,9"});
    // "  END: " with its trailing blank ends nothing: a point line with no
    // numbers, left out named, its number 3 kept.
    const test::ConverterRun run = RunNamed("ConvertLineSections", input);
    EXPECT_EQ(run.output, Lines({"5=1", "4=CL", "38=0",  "37=0", "39=100", //
                                 "5=2", "4=CL", "38=10", "37=0", "39=101", //
                                 "5=4", "4=SL", "38=1",  "37=2", "39=3",   // one counter across sections
                                 "5=5", "4=SL", "38=4",  "37=5", "39=6"}));
    ASSERT_EQ(run.notes.size(), 1u);
    EXPECT_TRUE(run.notes[0].starts_with("line 5: the easting \"  END: \" is not a number")) << run.notes[0];
}

// A straight continues the string only if both its start coordinates equal the last end as text,
// so 10.0 does not continue 10. A straight that returns to the first point of the string opens a
// new one, and so does the straight after it. An arc from 350 to 10 writes just its two ends, and
// one of radius 0 writes its centre twice.
TEST(ConvertStraightArcGeometry, StraightsChainIntoStrings) {
    const struct {
        const char* what;
        std::string input;
        std::string expected;
    } cases[] = {
        {"two straights, one string", Lines({"STRAIGHT 0,0,10,0", "STRAIGHT 10,0,10,5"}),
         Lines({"5=1", "4=Line1", "38=0", "37=0", "5=2", "38=10", "37=0", "5=3", "38=10", "37=5"})},
        {"one coordinate changed", Lines({"STRAIGHT 0,0,10,0", "STRAIGHT 10,1,10,5"}),
         Lines({"5=1", "4=Line1", "38=0", "37=0", "5=2", "38=10", "37=0", "5=3", "4=Line2", "38=10", "37=1",
                "5=4", "38=10", "37=5"})},
        {"10 against 10.0", Lines({"STRAIGHT 0,0,10,0", "STRAIGHT 10.0,0,20,0"}),
         Lines({"5=1", "4=Line1", "38=0", "37=0", "5=2", "38=10", "37=0", "5=3", "4=Line2", "38=10.0", "37=0",
                "5=4", "38=20", "37=0"})},
        {"closed chain",
         Lines({"straight 0,0,10,0", "  STRAIGHT 10,0,10,5", "STRAIGHT 10,5,0,0", "STRAIGHT 0,0,1,1"}),
         Lines({"5=1",   "4=Line1", "38=0",    "37=0",    "5=2",   "38=10", "37=0", "5=3",
                "38=10", "37=5",    "5=4",     "4=Line2", "38=10", "37=5",  "5=5",  "38=0",
                "37=0",  "5=6",     "4=Line3", "38=0",    "37=0",  "5=7",   "38=1", "37=1"})},
        {"zero length and other lines", Lines({"STRAIGHT 1,1,1,1", "SPLINE 1,2", "A 1"}), ""},
        {"arc 350 to 10", Lines({"ARC 1,350,10,0,0"}),
         Lines({"5=1", "4=Line1", "38=-0.174", "37=0.985", "5=2", "38=0.174", "37=0.985"})},
        {"radius 0", Lines({"ARC 0,0,90,5,6"}),
         Lines({"5=1", "4=Line1", "38=5.000", "37=6.000", "5=2", "38=5.000", "37=6.000"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunNamed("ConvertStraightArcGeometry", c.input).output, c.expected);
    }
}

// The first field is the radius unless the eighth says diameter or circumference, in any letter
// case: 2 and 6.283185307179586 both give radius 1. The arc is 1.5708 long, so steps of 0.1 fit 15
// times, and with both ends that makes 17 points.
TEST(ConvertStraightArcGeometry, ArcsDensifiedByArcLength) {
    // Radius 1 from 0 to 90 degrees: the start, 15 points 0.1 apart and the end.
    for (const char* arc : {"ARC 1,0,90,0,0", "arc 2,0,90,0,0,x,y,diameter",
                            "Arc 6.283185307179586,0,90,0,0,,,CIRCUMFERENCE"}) {
        SCOPED_TRACE(arc);
        const std::string output = RunNamed("ConvertStraightArcGeometry", Lines({arc})).output;
        EXPECT_EQ(CountOf(output, "5="), 17u);
        // Angle 0 points along 37= and angles grow towards 38=, so the arc runs from (0, 1) to (1,
        // 0) in the order 38=, 37=.
        const std::string start = Lines({"5=1", "4=Line1", "38=0.000", "37=1.000"});
        const std::string end = Lines({"5=17", "38=1.000", "37=0.000"});
        EXPECT_EQ(output.substr(0, start.size()), start);
        // Taking the smaller size keeps the subtraction from wrapping below zero; with output
        // shorter than the expected end the check then fails normally instead of substr throwing.
        EXPECT_EQ(output.substr(output.size() - std::min(end.size(), output.size())), end);
    }
    // An arc starts a string of its own and leaves the straights' chain as it was.
    const std::string mixed = RunNamed("ConvertStraightArcGeometry",
                                       Lines({"STRAIGHT 0,0,1,0", "ARC 0,0,90,0,0", "STRAIGHT 1,0,2,0"}))
                                  .output;
    EXPECT_EQ(CountOf(mixed, "4=Line"), 2u);
    // Point 5 goes on from point 2, the end of the first straight, although the arc's points 3 and
    // 4 stand between them. It therefore has no 4= line and no repeated start.
    EXPECT_NE(mixed.find("5=4\r\n38=0.000\r\n37=0.000\r\n5=5\r\n38=2\r\n"), std::string::npos);
}

// The limit applies to the number of points, whether the size or the angle causes it: radius 1e9
// over 90 degrees would need about 1.57e10 steps of 0.1.
TEST(ConvertStraightArcGeometry, ArcsThatWouldNeverEndAreSkippedWithANote) {
    const struct {
        const char* arc;
        const char* note;
    } cases[] = {
        {"ARC -1,0,90,0,0", "line 2: arc with a negative size skipped"},
        {"ARC 1e9,0,90,0,0", "line 2: arc of more than 1,000,000 points skipped"},
        {"ARC 1,0,1e12,0,0", "line 2: arc of more than 1,000,000 points skipped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arc);
        auto run = RunNamed("ConvertStraightArcGeometry", Lines({"STRAIGHT 0,0,1,0", c.arc}));
        EXPECT_TRUE(run.result);
        EXPECT_EQ(CountOf(run.output, "5="), 2u); // the straight only
        EXPECT_EQ(run.notes, std::vector<std::string>{c.note});
    }
}

} // namespace
} // namespace rawconv
