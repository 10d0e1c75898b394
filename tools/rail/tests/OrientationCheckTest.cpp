// The orientation check between two set-ups that observed an overlapping
// stretch of the fixture track, one of them with its orientation 20" out.
#include "tools/rail/OrientationCheck.h"
#include "TrackFixture.h"
#include "core/AppGlobals.h"
#include "core/QivAngles.h"
#include "survey/frmLib.h"
#include "testsupport/RecordingCADctrl.h"
#include "testsupport/RecordingFakes.h"
#include "tools/rail/frmDiamond.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vn::rail {
namespace {

constexpr double kSecond = std::numbers::pi / (180 * 3600);

class ShuffleTest : public testing::Test {
protected:
    void SetUp() override { test::BuildTrackGrids(grids, track, test::TwoSetupSurvey(20 * kSecond)); }
    double Orientation(int controlRow) {
        return Qivutils::DMSToRad(grids.gridRAW.TextMatrix(controlRow, std::string_view("HA+")));
    }
    int ControlRow(int setup) {
        int found = 0;
        for (int row = 1; row < grids.gridRAW.Rows(); ++row)
            if (grids.gridRAW.TextMatrix(row, 0) == "CONTROL" && ++found == setup) return row;
        return 0;
    }

    frmLib library;
    frmGrids grids{library};
    test::TestTrack track;
    vn::test::RecordingCADctrl cad;
    vn::test::RecordingMessageRoutine messages;
    frmDiamond window{{&grids, &cad, &track, {}, {}, [this](std::int32_t) {
                           grids.Shots().DoCoordinateShotsNow(0, false);
                       }}};
};

TEST_F(ShuffleTest, APlantedTwentySecondErrorIsFoundAndCorrected) {
    window.Form_Load();
    const std::vector<SetupGroup> groups = CheckOrientation(window);
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_GT(groups[0].counted, 10);
    ASSERT_GT(groups[1].counted, 10);
    // The overlap lies between the set-ups, where a turn of one is seen from
    // the other as a turn the other way: both see the 20" as -20", and each
    // proposes half of it.
    const double first = groups[0].halfAngleSum / groups[0].counted;
    const double second = groups[1].halfAngleSum / groups[1].counted;
    EXPECT_NEAR(first + second, -20 * kSecond, 1.5 * kSecond);
    EXPECT_NEAR(first, -10 * kSecond, 1.5 * kSecond);
    EXPECT_NE(window.txtStatus.find("Delta angle at STN1=-"), std::string::npos) << window.txtStatus;
    EXPECT_NE(window.txtStatus.find("Delta angle at STN2=-"), std::string::npos) << window.txtStatus;
    EXPECT_GT(std::count(cad.calls.begin(), cad.calls.end(), "CREATEline SHUFFLE"), 20);

    // Applied ten times, then declined: the set-ups agree (facing each other,
    // their corrections add up to nothing) and the last check finds no
    // disagreement left.
    messages.answers.assign(10, vb::Yes);
    messages.answers.push_back(vb::No);
    window.btnShuffle_Click();
    EXPECT_EQ(messages.messages.size(), 11u);
    EXPECT_EQ(messages.messages.front().prompt, "Do you want to apply the changes");
    EXPECT_NEAR(Orientation(ControlRow(2)) + Orientation(ControlRow(1)), 0, 1 * kSecond);
    const std::vector<SetupGroup> last = CheckOrientation(window);
    for (const SetupGroup& group : last) EXPECT_NEAR(group.halfAngleSum / group.counted, 0, 0.5 * kSecond);
}

// Declined, or with no answer left (No is the default: the loop must end).
TEST_F(ShuffleTest, DeclinedChangesLeaveTheSurveyAlone) {
    window.Form_Load();
    const std::string before = grids.gridRAW.TextMatrix(ControlRow(2), std::string_view("HA+"));
    window.btnShuffle_Click();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(grids.gridRAW.TextMatrix(ControlRow(2), std::string_view("HA+")), before);
    EXPECT_NE(window.txtStatus.find("Delta angle at STN2="), std::string::npos);
}

// A set-up's own "HA+" is its scale: without an orientation row nothing of
// it is turned, and the status box says so.
TEST_F(ShuffleTest, ASetupWithoutAnOrientationRowKeepsItsScale) {
    window.Form_Load();
    const int setup = ControlRow(2) - 1;
    grids.gridRAW.SetTextMatrix(ControlRow(2), 0, "CHECK");
    grids.gridRAW.SetTextMatrix(setup, std::string_view("HA+"), "1.0002");
    const std::vector<double> applied = ApplyOrientation(window, CheckOrientation(window));
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_NE(applied[1], 0);
    EXPECT_EQ(grids.gridRAW.TextMatrix(setup, std::string_view("HA+")), "1.0002");
    EXPECT_NE(window.txtStatus.find("No orientation to correct at STN2"), std::string::npos);
    EXPECT_NE(Orientation(ControlRow(1)), 0);
}

} // namespace
} // namespace vn::rail
