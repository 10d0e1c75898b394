// The control as the road editor uses it: an FRG written by the editor's rules,
// read, and queried through the interface; element files replaced between calls.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "AlignmentFixture.h"
#include "ControlFixture.h"
#include "alignor/Constants.h"

using namespace ROADSLib;
using alignor_test::ControlFixture;

namespace {

constexpr double kDegree = kPi / 180.0;
// One eastward straight of 100 m as the editor writes it without an "End" row.
const char kStraightRoad[] = "[Horizontal]\r\n1,STR,0,1000,2000,090.0000,100,,\r\n2,END,100.001,-1,-1,0\r\n";

} // namespace

class Control : public ControlFixture {};

TEST_F(Control, RoundTripsThroughTheInterfaceOnEveryElement) {
    const auto records =
        alignor_test::ChainElements(alignor_test::MixedRoad(12), 250.0, 512000.0, 6123000.0, 300 * kDegree);
    ReadDesign(alignor_test::FrgText(records));
    ASSERT_TRUE(messages_.empty());
    double first = 0, last = 0;
    control_.GeometryDetails(frg_, first, last);
    EXPECT_EQ(first, 250.0);
    EXPECT_NEAR(last, records.back().startChainage, 1e-9);
    for (size_t k = 0; k + 1 < records.size(); ++k) {
        for (double f : {0.25, 0.75}) {
            for (double offset : {-20.0, 20.0}) {
                double ch =
                    records[k].startChainage + f * (records[k + 1].startChainage - records[k].startChainage);
                double off = offset, x = -1, y = -1, backCh = -1, backOff = -1;
                control_.convertToXY(frg_, ch, off, x, y);
                control_.convertToChOff(frg_, x, y, backCh, backOff);
                EXPECT_NEAR(backCh, ch, 1e-8) << "element " << k << " (" << records[k].type << ")";
                EXPECT_NEAR(backOff, offset, 1e-8) << "element " << k;
            }
        }
    }
}

TEST_F(Control, TheEditorsPlaceholderEndDoesNotHideTheLastElement) {
    ReadDesign(kStraightRoad);
    struct Case {
        const char* name;
        double x, y, preset, chainage, offset;
    };
    const Case cases[] = {
        {"on the straight", 1050, 1998, -1, 50, 2},
        {"5 m behind the start", 995, 2000, -1, -5, 0},
        {"5 m beyond the end", 1105.001, 2000, -1, -1, -1},
        {"beyond the end, projection asked", 1105.001, 2000, 998.5, 105.001, 0},
    };
    for (const Case& c : cases) {
        double x = c.x, y = c.y, ch = c.preset, off = -1;
        control_.convertToChOff(frg_, x, y, ch, off);
        EXPECT_NEAR(ch, c.chainage, 1e-9) << c.name;
        EXPECT_NEAR(off, c.offset, 1e-9) << c.name;
    }
    double ch = 100.001, off = 0, x = 0, y = 0, brg = 0;
    control_.convertToXY(frg_, ch, off, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(-1.0, -1.0)) << "the end chainage starts no element";
    ch = 10;
    control_.convertToBrg(frg_, ch, brg);
    EXPECT_NEAR(brg, kHalfPi, 1e-15);
}

TEST_F(Control, ElementFilesReplacedBetweenCallsAreSeenAtOnce) {
    ReadDesign(kStraightRoad);
    auto pointAt10 = [&] {
        double ch = 10, off = 0, x = -1, y = -1;
        control_.convertToXY(frg_, ch, off, x, y);
        return std::make_pair(std::round(x * 1e9) / 1e9 + 0.0, std::round(y * 1e9) / 1e9 + 0.0);
    };
    EXPECT_EQ(pointAt10(), std::make_pair(1010.0, 2000.0));
    // Rewritten at once by another read of a changed design, in the same folder.
    ReadDesign("[Horizontal]\r\n1,STR,0,1000,2000,000.0000,100,,\r\n2,END,100.001,-1,-1,0\r\n");
    EXPECT_EQ(pointAt10(), std::make_pair(1000.0, 2010.0));
    // Replaced behind the control's back by another road's file.
    ReadDesign("[Horizontal]\r\n1,STR,0,0,0,180.0000,100,,\r\n", "OTHER.FRG");
    std::filesystem::rename(folder_ / "OTHER.HRZ", folder_ / "MANUAL.HRZ");
    frg_ = (folder_ / "MANUAL.FRG").string();
    EXPECT_EQ(pointAt10(), std::make_pair(0.0, -10.0));
    std::filesystem::remove(folder_ / "MANUAL.HRZ");
    EXPECT_EQ(pointAt10(), std::make_pair(-1.0, -1.0)) << "outputs as preset";
}

TEST_F(Control, AnElementFileOfTheWrongSizeCountsAsMissing) {
    ReadDesign(kStraightRoad);
    WriteFile("MANUAL.HRZ", std::string(100, '\0'));
    double ch = 10, off = 0, x = 7, y = 7;
    control_.convertToXY(frg_, ch, off, x, y);
    EXPECT_EQ(x, 7.0);
    EXPECT_TRUE(messages_.empty());
}

// Its scratch folder "cv" is made in the system's temporary folder: when
// TMPDIR names a folder that is not there, in /tmp, never in the folder the
// program was started from.
TEST(ControlScratch, ATmpdirThatIsNoFolderLeavesTheWorkingFolderAlone) {
    const char* kept = std::getenv("TMPDIR");
    const std::string before = kept ? kept : "";
    ::setenv("TMPDIR", "/nonexistent/varnel-tmp", 1);
    const ROADSLib::CRoadsCtrl control;
    if (kept)
        ::setenv("TMPDIR", before.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_EQ(control.TempFolder(), "/tmp/cv");
    std::error_code ec;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "cv" / "cv.mrk", ec));
}
