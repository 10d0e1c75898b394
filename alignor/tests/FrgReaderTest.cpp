// ReadFRG: the element files it writes, byte for byte, and what it does with bad input.
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

#include "ControlFixture.h"
#include "alignor/Constants.h"
#include "alignor/FrgReader.h"

using namespace ROADSLib;
using alignor_test::ControlFixture;

namespace {

constexpr double kOneDegree = kPi / 180.0;

// Copies the value out with memcpy because an offset into a string need not be aligned for T.
// Nothing checks the range, so callers assert the size of the bytes first. The value is read in
// the byte order of the machine running the test.
template <class T> T At(const std::string& bytes, size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Checks the half-open range [from, to), so 1 to 8 covers the seven bytes between a type letter
// and the first double.
bool AllZero(const std::string& bytes, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
        if (bytes[i] != 0) return false;
    return true;
}

// One row of each element type: straight, arc, transition and end in the horizontal, with the
// parabola in place of the transition in the vertical. Horizontal and vertical rows begin with a
// row number, template rows with their chainage, which shifts the field numbers quoted in error
// messages.
const char kDesign[] = "[Horizontal]\r\n"
                       "1,STR,0,1000,2000,090.0000,100,,\r\n"
                       "2,ARC,100,1100,2000,090.0000,50,-200,\r\n"
                       "3,TRA,150,1149.3,2006.2,075.4127,40,-8000,190\r\n"
                       "4,END,190,1187,2016,070.0000,,,\r\n"
                       "[Vertical Alignment]\r\n"
                       "1,STR,0,100,0.02,99999,99,\r\n"
                       "2,ARC,50,101,0.02,99999,99,-1000\r\n"
                       "3,PAR,80,101.2,-0.01,99999,99,0.0001\r\n"
                       "4,END,190,-1,-1,0\r\n"
                       "[BTEMPL ROAD RHS]\r\n"
                       "0,x,EP,3.5,-0.07\r\n";

} // namespace

class FrgReading : public ControlFixture {};

// Pins the record layout that readers of these files depend on. A horizontal record is 72 bytes:
// the type letter, seven zero bytes, then eight doubles from offset 8: chainage, easting,
// northing, bearing, its sine and cosine, radius or RL, and origin. A vertical record is 40 bytes,
// with chainage, level, gradient and radius or b value from offset 8.
TEST_F(FrgReading, WritesLittleEndianRecordsWithUnusedBytesZeroed) {
    ReadDesign(kDesign);
    EXPECT_TRUE(messages_.empty());
    const std::string hrz = ElementBytes("HRZ");
    ASSERT_EQ(hrz.size(), 4u * 72u);
    // An arc is stored as C, so the letter is not simply the first one of the row's type.
    const std::string types = "SCTE";
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(hrz[i * 72], types[i]);
        EXPECT_TRUE(AllZero(hrz, i * 72 + 1, i * 72 + 8)) << "record " << i;
    }
    // Record 1, the arc, starts at byte 72, so its chainage lies at 72 + 8. Numbers taken straight
    // from the row must match exactly; the bearing and its sine and cosine are computed, hence the
    // tolerance.
    EXPECT_EQ(At<double>(hrz, 72 + 8), 100.0);
    EXPECT_EQ(At<double>(hrz, 72 + 16), 1100.0);
    EXPECT_EQ(At<double>(hrz, 72 + 24), 2000.0);
    EXPECT_NEAR(At<double>(hrz, 72 + 32), kHalfPi, 1e-15);
    EXPECT_NEAR(At<double>(hrz, 72 + 40), 1.0, 1e-15);
    EXPECT_NEAR(At<double>(hrz, 72 + 48), 0.0, 1e-15);
    EXPECT_EQ(At<double>(hrz, 72 + 56), -200.0);
    EXPECT_EQ(At<double>(hrz, 144 + 56), -8000.0);
    EXPECT_EQ(At<double>(hrz, 144 + 64), 190.0);

    const std::string vrt = ElementBytes("VRT");
    ASSERT_EQ(vrt.size(), 4u * 40u);
    EXPECT_EQ(std::string({vrt[0], vrt[40], vrt[80], vrt[120]}), "SCPE");
    EXPECT_TRUE(AllZero(vrt, 41, 48));
    EXPECT_EQ(At<double>(vrt, 40 + 8), 50.0);
    EXPECT_EQ(At<double>(vrt, 40 + 16), 101.0);
    EXPECT_EQ(At<double>(vrt, 40 + 24), 0.02);
    EXPECT_EQ(At<double>(vrt, 40 + 32), -1000.0);
    EXPECT_EQ(At<double>(vrt, 80 + 32), 0.0001);
    EXPECT_EQ(At<double>(vrt, 120 + 16), -1.0) << "the placeholder end keeps its level";

    const std::string road = ElementBytes("B1R");
    ASSERT_EQ(road.size(), 40u);
    EXPECT_EQ(road[0], 0);
    EXPECT_TRUE(AllZero(road, 1, 8));
    // The code is stored as a zero-based index into the COD file: CL is 0 and EP, the first code
    // of the design, is 1.
    EXPECT_EQ(At<int32_t>(road, 16), 1);
    EXPECT_TRUE(AllZero(road, 20, 24));
    EXPECT_EQ(At<double>(road, 24), 3.5);
    EXPECT_EQ(At<double>(road, 32), -0.07);
    EXPECT_EQ(ElementBytes("COD"), "CL                    \r\nEP                    \r\n");
}

TEST_F(FrgReading, EveryDesignHasTheCentreLineCodeAndOnlyTheFilesItNeeds) {
    ReadDesign("[Horizontal]\r\n1,STR,0,0,0,000.0000,10,,\r\n2,END,10,0,10,000.0000,,,\r\n");
    EXPECT_EQ(ElementBytes("COD"), "CL                    \r\n");
    EXPECT_FALSE(ElementExists("VRT")) << "no vertical rows";
    EXPECT_FALSE(ElementExists("B1R"));

    // A vertical section holding nothing but an end row still gives a file, with that row as its
    // single record.
    ReadDesign(
        "[Horizontal]\r\n1,STR,0,0,0,000.0000,10,,\r\n[Vertical Alignment]\r\n2,END,10.001,-1,-1,0\r\n");
    const std::string vrt = ElementBytes("VRT");
    ASSERT_EQ(vrt.size(), 40u);
    EXPECT_EQ(vrt[0], 'E');
    EXPECT_EQ(At<double>(vrt, 16), -1.0);
}

// Packed bearings read as DDD.MMSS with further digits as decimals of the second: 45.301512 is 45
// degrees, 30 minutes, 15.12 seconds. Missing digits count as zeros on the right, so 12.3 is 12
// degrees 30 minutes, or 12.5, not 12 degrees 3 minutes.
TEST(PackedBearing, ReadsDegreesMinutesSecondsAndTheirDecimals) {
    struct Case {
        double packed;
        double degrees;
    };
    for (const Case c : {Case{45.301512, 45 + 30 / 60.0 + 15.12 / 3600.0}, Case{90.0, 90.0},
                         Case{359.5959, 359 + 59 / 60.0 + 59 / 3600.0}, Case{0.0, 0.0},
                         Case{7.0005, 7 + 5 / 3600.0}, Case{12.3, 12.5}}) {
        const auto degrees = PackedBearingDegrees(c.packed);
        ASSERT_TRUE(degrees) << c.packed;
        EXPECT_NEAR(*degrees, c.degrees, 1e-11) << c.packed;
    }
    EXPECT_FALSE(PackedBearingDegrees(45.6)) << "60 minutes";
    EXPECT_FALSE(PackedBearingDegrees(45.3060)) << "60 seconds";
    EXPECT_FALSE(PackedBearingDegrees(1e300)) << "no bearing";
}

// The tolerance is what makes this test bite: with pi cut to 3.14159265 this bearing would be off
// by about 9e-10 rad, far more than 1e-15.
TEST_F(FrgReading, BearingsUseTheFullValueOfPi) {
    ReadDesign("[Horizontal]\r\n1,STR,0,0,0,045.301512,10,,\r\n");
    const std::string hrz = ElementBytes("HRZ");
    ASSERT_GE(hrz.size(), 72u);
    EXPECT_NEAR(At<double>(hrz, 32), (45 + 30 / 60.0 + 15.12 / 3600.0) * kOneDegree, 1e-15);
}

// Every fault is named by file, line and field; nothing of the design is left, so
// queries answer as for a missing file.
TEST_F(FrgReading, BadRowsAreNamedAndLeaveNoElementFiles) {
    struct Case {
        const char* name;
        const char* rows;
        const char* where;
    };
    const Case cases[] = {
        {"non-numeric", "1,STR,0,1000,2000,090.0000,100,,\r\n2,END,1oo,0,0,0,,,",
         "line 3, field 3 (start chainage)"},
        {"not finite", "1,STR,0,nan,2000,090.0000,100,,\r\n", "line 2, field 4 (easting)"},
        {"infinite", "1,STR,0,1000,inf,090.0000,100,,\r\n", "line 2, field 5 (northing)"},
        {"unknown type", "1,STR,0,0,0,0,10,,\r\n2,CLO,10,0,10,0,10,,\r\n", "line 3, field 2 (type)"},
        {"the vertical's parabola", "1,PAR,0,0,0,0,10,100,\r\n", "line 2, field 2 (type)"},
        {"arc of radius 0", "1,ARC,0,0,0,0,10,0,\r\n", "line 2, field 8 (radius or RL)"},
        {"transition without RL", "1,TRA,0,0,0,0,10,,0\r\n", "line 2, field 8 (radius or RL)"},
        {"transition without origin", "1,TRA,0,0,0,0,10,1500,\r\n", "line 2, field 9 (origin)"},
        {"chainage going back", "1,STR,10,0,0,0,10,,\r\n2,STR,5,0,10,0,10,,\r\n",
         "line 3, field 3 (start chainage)"},
        {"missing fields at the end", "1,ARC,0,0,0,0,10,100,\r\n2,ARC,10,0,10\r\n",
         "line 3, field 6 (bearing)"},
        {"missing radius not inherited", "1,ARC,0,0,0,0,10,100,\r\n2,ARC,10,0,10,0,10\r\n",
         "line 3, field 8 (radius or RL)"},
        {"no END and no length", "1,STR,0,0,0,0,,,\r\n", "line 2, field 7 (length)"},
        {"bad minutes", "1,STR,0,0,0,045.7000,10,,\r\n", "line 2, field 6 (bearing)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without files from a good design, their absence after the bad one would not show that
        // they had been removed.
        ReadDesign("[Horizontal]\r\n1,STR,0,0,0,000.0000,10,,\r\n2,END,10,0,10,0,,,\r\n"); // a good one first
        ASSERT_TRUE(ElementExists("HRZ"));
        messages_.clear();
        // The vertical section is valid in each case, so a missing VRT shows that a fault in one
        // section discards the whole design.
        const std::string frg = ReadDesign(std::string("[Horizontal]\r\n") + c.rows +
                                           "\r\n"
                                           "[Vertical Alignment]\r\n1,STR,0,100,0.02,99999,99,\r\n");
        // One message even where a row has several gaps: 2,ARC,10,0,10 lacks its bearing and its
        // radius, and the bearing, the earlier field, is the one named.
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_NE(messages_[0].find(frg), std::string::npos) << messages_[0];
        EXPECT_NE(messages_[0].find(c.where), std::string::npos) << messages_[0];
        for (const char* ext : {"HRZ", "VRT", "COD"}) EXPECT_FALSE(ElementExists(ext)) << ext;
        // Chainage 5 lies on the good design read before, which would give x = 0. The preset -1
        // survives only if that design no longer answers.
        double ch = 5.0, off = 0.0, x = -1.0, y = -1.0;
        control_.convertToXY(frg, ch, off, x, y);
        EXPECT_EQ(x, -1.0);
    }
}

TEST_F(FrgReading, VerticalAndTemplateFaultsAreNamedToo) {
    struct Case {
        const char* name;
        const char* section;
        const char* where;
    };
    const Case cases[] = {
        {"vertical arc of radius 0", "[Vertical Alignment]\r\n1,ARC,0,100,0.02,99999,99,0\r\n",
         "line 4, field 8 (radius or b value)"},
        {"parabola without b", "[Vertical Alignment]\r\n1,PAR,0,100,0.02,99999,99,\r\n",
         "line 4, field 8 (radius or b value)"},
        {"the horizontal's transition", "[Vertical Alignment]\r\n1,TRA,0,100,0.02,99999,99,5\r\n",
         "line 4, field 2 (type)"},
        {"vertical without gradient", "[Vertical Alignment]\r\n1,STR,0,100\r\n",
         "line 4, field 5 (gradient)"},
        {"template offset missing", "[BTEMPL ROAD RHS]\r\n0,x,EP,3.5\r\n", "line 4, field 5 (level)"},
        {"template chainage back", "[BTEMPL ROAD RHS]\r\n10,x,EP,3.5,0\r\n5,x,EP,3.5,0\r\n",
         "line 5, field 1 (chainage)"},
        {"slope without gradient", "[BTEMPL BATTER RHS]\r\n0,x,FILL1\r\n",
         "line 4, field 4 (slope gradient)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages_.clear();
        ReadDesign(std::string("[Horizontal]\r\n1,STR,0,0,0,0,10,,\r\n") + c.section);
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_NE(messages_[0].find(c.where), std::string::npos) << messages_[0];
        EXPECT_FALSE(ElementExists("HRZ"));
    }
}

TEST_F(FrgReading, BlankLinesAreSkippedWhateverTheirLineEnd) {
    // Mixes bare and CRLF line ends, with an empty line of each kind between rows. A leftover
    // carriage return must not turn an empty line into a row.
    ReadDesign("[Horizontal]\n1,STR,0,0,0,000.0000,10,,\n\n2,STR,10,0,10,000.0000,10,,\r\n\r\n"
               "3,END,20,0,20,000.0000,,,\r\n");
    EXPECT_EQ(ElementBytes("HRZ").size(), 3u * 72u);
}

TEST_F(FrgReading, WithoutAnEndRowTheLastElementEndsAfterItsLength) {
    // A quarter circle of radius 100 from chainage 50: the end lies at 50 + its
    // length, 100 east and 100 north of the start, bearing east.
    ReadDesign("[Horizontal]\r\n1,ARC,50,0,0,000.0000,157.07963267948966,100,\r\n");
    const std::string hrz = ElementBytes("HRZ");
    // One row gives two records: the arc itself and an end record computed from it.
    ASSERT_EQ(hrz.size(), 2u * 72u);
    EXPECT_EQ(hrz[72], 'E');
    EXPECT_NEAR(At<double>(hrz, 72 + 8), 50 + 157.07963267948966, 1e-12);
    EXPECT_NEAR(At<double>(hrz, 72 + 16), 100.0, 1e-9);
    EXPECT_NEAR(At<double>(hrz, 72 + 24), 100.0, 1e-9);
    EXPECT_NEAR(At<double>(hrz, 72 + 32), kHalfPi, 1e-12);
}

// Unlike a bad row, a refused path leaves the element files of the earlier design in place.
TEST_F(FrgReading, APathWithoutAFolderIsRefused) {
    ReadDesign("[Horizontal]\r\n1,STR,0,0,0,0,10,,\r\n");
    control_.ReadFRG("MANUAL.FRG", "");
    EXPECT_EQ(messages_, std::vector<std::string>{"FileName Err"});
    EXPECT_TRUE(ElementExists("HRZ")) << "nothing else is done";
}

TEST_F(FrgReading, AMissingFileLeavesOutputsAsPreset) {
    ReadDesign(
        "[Horizontal]\r\n1,STR,0,0,0,0,10,,\r\n[Vertical Alignment]\r\n1,STR,0,100,0.02,99999,99,\r\n");
    const std::string frg = frg_;
    std::filesystem::remove(frg);
    // The file is gone by now, and that alone is no reported fault: no message is expected, in
    // contrast to a bad row.
    control_.ReadFRG(frg, frg);
    EXPECT_TRUE(messages_.empty());
    // Distinct presets reveal an output that is overwritten or swapped. Were the deleted design
    // still answering, chainage 5 would give the point (0, 5) and level 100.1 instead of 7, 8 and
    // 10.
    double ch = 5, off = 0, x = 7, y = 8, brg = 9, lev = 10, grad = 11, s = 12, e = 13;
    control_.convertToXY(frg, ch, off, x, y);
    control_.convertToBrg(frg, ch, brg);
    control_.convertToLEV(frg, ch, lev);
    control_.convertToGrad(frg, ch, grad);
    control_.GeometryDetails(frg, s, e);
    double px = 0, py = 5;
    control_.convertToChOff(frg, px, py, ch, off);
    EXPECT_EQ(std::vector<double>({x, y, brg, lev, grad, s, e, ch, off}),
              std::vector<double>({7, 8, 9, 10, 11, 12, 13, 5, 0}));
}

TEST_F(FrgReading, CodesAreKeptOnceEvenWhenLongerThanTheirLine) {
    // KERB-AND-CHANNEL-EDGE has 21 characters and is cut to 20. The verge's
    // KERB-AND-CHANNEL-EDGE-2 is cut to the same text, so both share one entry. Codes are listed
    // after CL in order of first appearance, which makes the kerb 1 and EP 2.
    ReadDesign(
        "[Horizontal]\r\n1,STR,0,0,0,0,10,,\r\n"
        "[BTEMPL ROAD RHS]\r\n0,x,KERB-AND-CHANNEL-EDGE,3.5,0,EP,1,0\r\n10,x,KERB-AND-CHANNEL-EDGE,3.5,0\r\n"
        "[BTEMPL VERGE LHS]\r\n0,x,EP,1,0,KERB-AND-CHANNEL-EDGE-2,1,0\r\n"
        "[BTEMPL WHATEVER RHS]\r\n0,x,LOST,1,0\r\n");
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(ElementBytes("COD"),
              "CL                    \r\nKERB-AND-CHANNEL-EDG  \r\nEP                    \r\n")
        << "rows of a section of no known kind are not read";
    const std::string verge = ElementBytes("B3L");
    // A template row can carry several groups of code, offset and level; each becomes a 40-byte
    // record, so this row's two groups give 80 bytes.
    ASSERT_EQ(verge.size(), 80u);
    EXPECT_EQ(At<double>(verge, 24), -1.0) << "left offsets are negated";
    EXPECT_EQ(At<int32_t>(verge, 40 + 16), 1) << "found again by its cut";
    // A template file is written only for a kind and side that has rows; the road's right side
    // does not bring a B1L with it.
    for (const char* ext : {"B1L", "B2R", "B4R"}) EXPECT_FALSE(ElementExists(ext)) << ext;
}

TEST_F(FrgReading, AFolderThatCannotTakeTheElementFilesIsReported) {
    const std::string frg = WriteFile("ROAD.FRG", "[Horizontal]\r\n1,STR,0,0,0,0,10,,\r\n");
    // Redirected only after the FRG has been written, so the input is readable and writing the
    // element files is what fails.
    control_.SetTempFolder((folder_ / "no such folder").string());
    control_.ReadFRG(frg, frg);
    ASSERT_EQ(messages_.size(), 1u);
    // The message names the file that could not be written, which takes the FRG's base name with
    // the element extension.
    EXPECT_NE(messages_[0].find("no such folder/ROAD.HRZ"), std::string::npos) << messages_[0];
}
