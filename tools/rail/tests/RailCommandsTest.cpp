// The rail keywords without a screen: what they register, the words a script
// gives "diamond", and the calibration picks.
#include "tools/rail/RailCommands.h"
#include "TrackFixture.h"
#include "core/AppGlobals.h"
#include "core/VnError.h"
#include "survey/frmLib.h"
#include "testsupport/RecordingCADctrl.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/RecordingShellServices.h"
#include "tools/rail/DiamondCalibration.h"
#include "tools/rail/frmDiamond.h"

#include <gtest/gtest.h>

namespace vn::rail {
namespace {

// Registers the rail commands in a table of their own and runs them against recording fakes, so a
// test can read back what a command told the shell or the user. library is declared before grids
// because grids is built from it; table comes last and so is destroyed before the cad and track
// its commands were registered with.
class RailCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        // From 2 to 30 at 1.7 m the index runs from 0 to 16, which gives the 17 points the tests
        // count on; another range or spacing changes their figures.
        test::BuildTrackGrids(grids, track, {{20, -30, test::PlantedTrack(2, 30, 1.7, false), 0}});
        App().pGrids = &grids;
        App().pShell = &shell;
        RegisterRailCommands(table, cad, track, nullptr);
    }
    void TearDown() override {
        // The application object outlives the fixture, so its pointers are cleared before the
        // grids and shell they point to are destroyed.
        App().pGrids = nullptr;
        App().pShell = nullptr;
    }
    void Run(const std::string& keyword, const std::string& argument = "") {
        table.Find(keyword)->run(argument);
    }

    frmLib library;
    frmGrids grids{library};
    test::TestTrack track;
    vn::test::RecordingCADctrl cad;
    vn::test::RecordingShellServices shell;
    vn::test::RecordingMessageRoutine messages;
    CommandKeywordTable table;
};

TEST_F(RailCommandsTest, KeywordsAndTheirUndoClasses) {
    EXPECT_EQ(table.Find("diamond")->undo, UndoClass::Reset);
    EXPECT_EQ(table.Find("diamondcalibration")->undo, UndoClass::Undoable);
    EXPECT_EQ(table.Find("calibdiamond")->undo, UndoClass::Undoable);
}

TEST_F(RailCommandsTest, DiamondLoadsOnceAndRefusesAnUnknownWord) {
    Run("diamond");
    ASSERT_FALSE(shell.feedback.empty());
    EXPECT_EQ(shell.feedback.front(), "Rail trolley: 17 points, 2 without rail points");
    const int rawRows = grids.gridRAW.Rows();
    Run("diamond", "addpoints");
    // The two end points lack a neighbour on one side, so they get no track bearing and no rail
    // points; the other 15 add three raw rows each, 45 in all.
    EXPECT_EQ(grids.gridRAW.Rows(), rawRows + 3 * 15);
    // A mistyped word is the user's: a message naming it, the command refused
    // (no program-error box; a headless run fails), and no word before it run.
    const int withPoints = grids.gridRAW.Rows();
    // Cleared so that the count below covers the refused command alone.
    messages.messages.clear();
    try {
        Run("diamond", "addpoints smooth");
        FAIL() << "an unknown word was taken";
    } catch (const CommandRefused& refused) {
        EXPECT_EQ(refused.description(), "\"smooth\" is no action of the rail trolley window");
    }
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].prompt, "\"smooth\" is no action of the rail trolley window");
    EXPECT_EQ(grids.gridRAW.Rows(), withPoints) << "the words before the mistyped one did not run";
}

TEST(DiamondCalibrationTest, FourPicksShowTheirRowsAndStartAgain) {
    DiamondCalibration calibration;
    EXPECT_EQ(calibration.NextPrompt(), "Select 1st Diamond Line");
    EXPECT_FALSE(calibration.DoDiamondCalibration(12));
    EXPECT_EQ(calibration.NextPrompt(), "Select 2nd Diamond Survey Line");
    EXPECT_FALSE(calibration.DoDiamondCalibration(15));
    EXPECT_EQ(calibration.NextPrompt(), "Select 1st Traditional Survey Line");
    EXPECT_FALSE(calibration.DoDiamondCalibration(20));
    EXPECT_EQ(calibration.NextPrompt(), "Select 2nd Traditional Survey Line");
    // The first three picks return a value that tests false; the fourth returns the four rows in
    // picking order, each followed by a space, and the prompt goes back to the first.
    EXPECT_EQ(calibration.DoDiamondCalibration(22), "12 15 20 22 ");
    EXPECT_EQ(calibration.NextPrompt(), "Select 1st Diamond Line");
}

} // namespace
} // namespace vn::rail
