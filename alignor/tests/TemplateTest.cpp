// Template cross sections through the control: interpolation between template
// rows, points that vanish, batters, and the three template queries.
#include <gtest/gtest.h>

#include "ControlFixture.h"
#include "alignor/Templates.h"
#include "testsupport/FileSizeLimit.h"

using namespace ROADSLib;
using alignor_test::ControlFixture;

namespace {

// A road north from (0, 0), level 100 rising at 2 %; on the right a carriageway
// widening from 3.5 m to 5.5 m with its kerb, and fill and cut batters of 1 in 2;
// on the left a bus lane present at chainage 0 only.
const char kRoad[] =
    "[Horizontal]\r\n1,STR,0,0,0,000.0000,200,,\r\n2,END,200,0,200,000.0000,,,\r\n"
    "[Vertical Alignment]\r\n1,STR,0,100,0.02,99999,99,\r\n"
    "[BTEMPL ROAD RHS]\r\n0,x,EP,3.5,-0.07,KERB,0.1,0.15\r\n100,x,EP,5.5,-0.11,KERB,0.1,0.15\r\n"
    "[BTEMPL ROAD LHS]\r\n0,x,EP,3.5,-0.07,BUS,3.0,-0.06,KERB,0.1,0.15\r\n"
    "100,x,EP,3.5,-0.07,KERB,0.1,0.15\r\n"
    "[BTEMPL BATTER RHS]\r\n0,x,FILL,-0.5,CUT,0.5\r\n";

struct Expected {
    const char* code;
    double offset, level;
};

} // namespace

class Templates : public ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        ReadDesign(kRoad);
        ASSERT_TRUE(messages_.empty());
    }
    std::pair<double, double> CodeAt(const std::string& code, double chainage) {
        double ch = chainage, off = -1, dz = -1;
        control_.GetCodesOffdz(frg_, code, ch, off, dz);
        return {off, dz};
    }
};

TEST_F(Templates, PointsAreInterpolatedAndAVanishingPointPassesItsIncrementsOn) {
    struct Case {
        const char* code;
        double chainage, offset, level;
    };
    const Case cases[] = {
        {"EP", 50, 4.5, 101 - 0.09},    // halfway between 3.5 and 5.5; the right one wins
        {"KERB", 50, 4.6, 101 + 0.06},  // the right kerb: its increments on the widened edge
        {"BUS", 0, -6.5, 100 - 0.13},   // present at its own chainage
        {"BUS", 50, 999.999, 999.999},  // gone between the rows
        {"KERB", 150, 5.6, 103 + 0.04}, // past the last row: the last row as it is
        {"CL", 50, 0.0, 101.0},         // the centre line itself
        {"NOSUCHCODE", 50, 999.999, 999.999},
    };
    for (const Case& c : cases) {
        const auto [offset, level] = CodeAt(c.code, c.chainage);
        EXPECT_NEAR(offset, c.offset, 1e-12) << c.code << " at " << c.chainage;
        EXPECT_NEAR(level, c.level, 1e-12) << c.code << " at " << c.chainage;
    }
}

TEST_F(Templates, TheLeftKerbTakesOverTheBusLane) {
    // At 50 the left side is EP then KERB; the bus lane's 3.0 m and -0.06 go to the kerb.
    const auto section = [&] {
        double ch = 50;
        control_.GenerateXsec(frg_, ch);
        return ElementBytes("XXX");
    }();
    EXPECT_EQ(section, "-6.600,50.000,-6.600,101.020,KERB\r\n"
                       "-3.500,50.000,-3.500,100.930,EP\r\n"
                       "4.500,50.000,4.500,100.910,EP\r\n"
                       "4.600,50.000,4.600,101.060,KERB\r\n"
                       "14.600,50.000,14.600,96.060,FILL\r\n"
                       "14.600,50.000,14.600,106.060,CUT\r\n");
}

// A full disk: the section file of the last call stays whole and the message
// names the file and the reason.
TEST_F(Templates, AFullDiskKeepsTheEarlierSectionFile) {
    double ch = 50;
    control_.GenerateXsec(frg_, ch);
    const std::string earlier = ElementBytes("XXX");
    ASSERT_GT(earlier.size(), 40u);
    {
        vn::test::FileSizeLimit full(16);
        ch = 0;
        control_.GenerateXsec(frg_, ch);
    }
    EXPECT_EQ(ElementBytes("XXX"), earlier);
    EXPECT_EQ(messages_,
              std::vector<std::string>{"Cannot write the element file " + (folder_ / "MANUAL.XXX").string() +
                                       ": " + vn::test::FileTooLargeText()});
}

TEST_F(Templates, LevelsAcrossTheSectionPickTheBatterFromTheGround) {
    struct Case {
        double offset, ground;
        const char* between;
        double level;
    };
    const Case cases[] = {
        {2.0, 90, "CL-EP", 101 - 0.04}, // between the centre line and the right edge
        {-5.0, 90, "KERB-EP", 101 + 0.02 + (1.6 / 3.1) * (-0.09)}, // on the left, kerb to edge
        {20.0, 90, "KERB-FILL", 101 + 0.06 - 7.7},                 // ground below: the fill batter, extended
        {20.0, 110, "KERB-CUT", 101 + 0.06 + 7.7},                 // ground above: the cut batter
    };
    for (const Case& c : cases) {
        double ch = 50, off = c.offset, level = c.ground;
        std::string between = "none";
        control_.convertChOffToZ(frg_, ch, off, level, between);
        EXPECT_EQ(between, c.between) << c.offset;
        EXPECT_NEAR(level, c.level, 1e-12) << c.offset << " " << c.between;
    }
}

TEST(TemplateAt, ASlopeWithoutAPointOnItsOwnSideStaysOnTheCentreLine) {
    TemplateFiles files;
    files.left[0] = {TemplateRecord{0, {}, 0.0, 1, {}, -3.5, -0.07}};
    files.right[3] = {TemplateRecord{1, {}, 0.0, 2, {}, 10.0, -5.0}};
    const CrossSection s = TemplateAt(files, 10.0);
    ASSERT_EQ(s.points.size(), 2u);
    EXPECT_EQ(s.leftCount, 1u);
    EXPECT_EQ(s.points[1].offset, 10.0);
    EXPECT_EQ(s.points[1].level, -5.0);
}
