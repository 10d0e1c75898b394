// A save writes the raw grid as a project stores it, whatever view the screen
// shows: the station view (rows hidden), the coordinates view (columns hidden)
// and the ungrouped view are left out of the saved grid, and the screen keeps
// its view.
#include "ShellFixture.h"
#include "core/AppGlobals.h"
#include "core/ProjectArchive.h"
#include "platform/grid/Grid.h"
#include "shell/ProjectFiles.h"
#include "shell/WorkFolders.h"
#include "shell/frmAlpha.h"
#include "survey/RawGridScreen.h"
#include "survey/frmGrids.h"
#include "survey/frmGridsRawRows.h"
#include "survey/ui/frmGridsView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using vn::test::StartedProgram;

// Which rows and columns of a grid are hidden, as text ("r3 c5 ").
std::string HiddenParts(const vn::grid::Grid& grid) {
    std::string hidden;
    for (int row = 0; row < grid.Rows(); ++row)
        if (grid.RowHidden(row)) hidden += "r" + std::to_string(row) + " ";
    for (int col = 0; col < grid.Cols(); ++col)
        if (grid.Columns().Hidden(col)) hidden += "c" + std::to_string(col) + " ";
    return hidden;
}

TEST(StoredRawView, AutosaveWritesTheRawGridWithoutTheScreensView) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    frmGrids& grids = p.program->Grids();
    RawGridScreen& screen = p.program->GridsView()->RawScreen();
    struct Case {
        const char* view;
        bool RawGridScreen::*box;
        bool ticked;
        void (RawGridScreen::*click)();
    } const cases[] = {
        {"STN View", &RawGridScreen::chkSTNview, true, &RawGridScreen::chkSTNview_Click},
        {"XYZ View", &RawGridScreen::chkXYZ, true, &RawGridScreen::chkXYZ_Click},
        {"Grouped off", &RawGridScreen::chkRAWgrouped, false, &RawGridScreen::chkRAWgrouped_Click},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        grids.NewGrids();
        // The screen's boxes as a new project shows them.
        screen.chkSTNview = screen.chkXYZ = false;
        screen.chkRAWgrouped = true;
        screen.chkRAWgrouped_Click();
        RawRows::Column(grids.gridRAW, grids.gridFeat, "6", true); // a column the coordinates view hides
        for (const char* code : {"KB1", "KB1", "TREE"}) {
            std::string id;
            RawRows::AddShot(grids.gridRAW, code, {1000, 2000, 10}, id);
        }
        grids.gridRAW.AddItem("SETUP");
        const std::string stored = HiddenParts(grids.gridRAW.VSFlexgrid());
        screen.*c.box = c.ticked;
        (screen.*c.click)();
        const std::string shown = HiddenParts(grids.gridRAW.VSFlexgrid());
        ASSERT_NE(shown, stored) << "the view hides part of the grid";

        p.alpha().Project()->AutoSave("1");

        const std::string rescue = vn::shell::RescueArchivePath(vn::App().strWorkFolder);
        const std::string unpacked = p.folder.root() + "/rescued";
        std::filesystem::remove_all(unpacked);
        std::filesystem::create_directories(unpacked);
        VN5::RestoreFolder(rescue, unpacked);
        vn::grid::Grid saved;
        saved.LoadGrid(unpacked + "/RAW.GRD");
        EXPECT_EQ(saved.Rows(), grids.gridRAW.Rows());
        EXPECT_EQ(HiddenParts(saved), stored);
        // The screen keeps the view it showed, box and all.
        EXPECT_EQ(screen.*c.box, c.ticked);
        EXPECT_EQ(HiddenParts(grids.gridRAW.VSFlexgrid()), shown);
    }
}

} // namespace
