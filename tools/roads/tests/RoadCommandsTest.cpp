// The road editor's keywords and the script actions of "roads".
#include "RoadCommands.h"
#include "AppGlobals.h"
#include "RecordingCADctrl.h"
#include "RecordingFakes.h"
#include "TempFolder.h"
#include "frmRoads.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vn::roads {
namespace {

TEST(RoadCommands, ShowAndHideThePaneAndRunTheEditorsButtons) {
    vn::test::TempFolder folder;
    vn::App().strWorkFolder = folder.path().string();
    vn::test::RecordingMessageRoutine messages;
    vn::test::RecordingCADctrl cad;
    frmRoads roads(nullptr, cad);
    vn::CommandKeywordTable table;
    table.Reserve("roads", vn::UndoClass::Undoable);
    RegisterRoadCommands(table, roads);
    ASSERT_FALSE(table.Find("roads")->reserved);
    EXPECT_EQ(table.Find("toolroadsfly")->undo, vn::UndoClass::Reset);

    std::vector<bool> shown;
    roads.showPane = [&](bool visible) { shown.push_back(visible); };
    table.Find("roads")->run("");
    table.Find("toolroadsfly")->run("");
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
    EXPECT_EQ(roads.RoadFolder, folder / "ROADS.$$$");

    // An action shows the pane first; a refused one fails the command.
    table.Find("roads")->run("tab 1");
    EXPECT_TRUE(roads.Visible);
    EXPECT_EQ(roads.SSTab1, kTabVertical);
    EXPECT_THROW(table.Find("roads")->run("vrtnextstart 1"),
                 std::runtime_error); // the empty row is incomplete
    EXPECT_EQ(messages.messages.back().prompt, "Line Incomplete");
    EXPECT_THROW(table.Find("roads")->run("fly"), std::invalid_argument);
    EXPECT_THROW(table.Find("roads")->run("vrtlevs"), std::invalid_argument);
    vn::App().strWorkFolder.clear();
}

} // namespace
} // namespace vn::roads
