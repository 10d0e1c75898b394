// The elevation commands over a raw grid: the frame from the first two live
// shots ("viewelev", nothing without two), the reprocess as elevation with
// its stage flags (selected rows only from two selected rows on), the new
// project's unique "-elev.VN5" name, and the export of the pane's points.
#include "tools/elevation/ElevationCommands.h"
#include "core/SettingsStore.h"
#include "platform/profile/FileContents.h"
#include "survey/ModelPointNumbers.h"
#include "survey/tests/RawGridFixture.h"
#include "testsupport/RecordingCADctrl.h"
#include "testsupport/RecordingDrawingGeneration.h"

#include <filesystem>

namespace {

using vn::test::RecordingCADctrl;
using vn::test::RecordingDrawingGeneration;

class ElevationCommands : public vn::test::RawGridFixture {
protected:
    ElevationCommands() {
        grids.SetDrawing(&drawing);
        vn::App().strProjectFile = folder.root() + "/Site.VN5";
        project.tempSave = [this](int mode) { calls.push_back("TempSave " + std::to_string(mode)); };
        project.saveVN5 = [this](const std::string& path) {
            calls.push_back("SaveVN5 " + std::filesystem::path(path).filename().string());
            folder.write(std::filesystem::path(path).filename().string(), "archive");
            return true;
        };
    }
    int Shot(const std::string& xyz) { return Raw("", {{"5", "P"}, {"373839", xyz}}); }
    std::string Definition(const char* key) {
        return INIutils::ReadINI("ELEVDEF", key, vn::App().strWorkFolder + "/Elvation.ELD");
    }

    RecordingDrawingGeneration drawing;
    vn::elevation::ElevationProject project;
    std::vector<std::string> calls;
};

TEST_F(ElevationCommands, ViewElevationTakesTheFirstTwoLiveShots) {
    RecordingCADctrl cad;
    Raw(kKindSetup, {{"5", "STN"}, {"373839", "0,0,0"}});
    Shot("100,200,10");
    EXPECT_FALSE(vn::elevation::DefineNPreviewElevation(2, cad, grids)) << "one shot is not enough";
    EXPECT_EQ(Definition("OX"), "");
    Shot("100,210,11");
    Shot("500,500,0");
    ASSERT_TRUE(vn::elevation::DefineNPreviewElevation(2, cad, grids));
    EXPECT_EQ(Definition("OX"), "100.000");
    EXPECT_EQ(Definition("OY"), "200.000");
    EXPECT_EQ(Definition("S"), "0") << "due north";
    EXPECT_EQ(Definition("C"), "1");
}

TEST_F(ElevationCommands, ReprocessSelectsItsStagesAndSavesUniqueProjects) {
    const int a = Shot("1,2,3");
    const int b = Shot("4,5,6");
    const struct {
        std::vector<int> selected;
        const char* stages;
        const char* saved;
    } cases[] = {
        {{}, "Reprocess 576", "SaveVN5 Site-elev.VN5"},
        {{a}, "Reprocess 576", "SaveVN5 Site-elev(1).VN5"},
        {{a, b}, "Reprocess 592", "SaveVN5 Site-elev(2).VN5"},
    };
    for (const auto& c : cases) {
        for (int row = 0; row < grids.gridRAW.Rows(); ++row) grids.gridRAW.SetIsSelected(row, false);
        for (int row : c.selected) grids.gridRAW.SetIsSelected(row, true);
        calls.clear();
        drawing.calls.clear();
        vn::elevation::ReprocessAsElevation(grids, project);
        EXPECT_EQ(drawing.calls, std::vector<std::string>{c.stages});
        EXPECT_EQ(calls, (std::vector<std::string>{"TempSave 1", c.saved, "TempSave -1"}));
    }
}

TEST_F(ElevationCommands, AFailedReprocessBringsTheProjectBack) {
    Shot("1,2,3");
    drawing.onReprocess = [] { throw std::runtime_error("stage failed"); };
    EXPECT_THROW(vn::elevation::ReprocessAsElevation(grids, project), vn::VnError);
    EXPECT_EQ(calls, (std::vector<std::string>{"TempSave 1", "TempSave -1"}));
}

// A save that fails (a full disk, a folder that cannot be written) must not
// leave the open project holding the elevation.
TEST_F(ElevationCommands, AFailedSaveBringsTheProjectBack) {
    Shot("1,2,3");
    project.saveVN5 = [this](const std::string&) -> bool {
        calls.push_back("SaveVN5");
        throw std::runtime_error("disk full");
    };
    EXPECT_ANY_THROW(vn::elevation::ReprocessAsElevation(grids, project));
    EXPECT_EQ(calls, (std::vector<std::string>{"TempSave 1", "SaveVN5", "TempSave -1"}));
}

// The pane's export keeps the selected rows only: the surface model's numbers
// follow the shots that stay, so that an edit in the new project switches the
// edited shot in the model, not the one that slid into its row.
TEST_F(ElevationCommands, RowsKeptForTheExportTakeTheModelsNumbersWithThem) {
    const int a = Shot("1,2,3");
    Shot("4,5,6");
    const int c = Shot("7,8,9");
    Shot("10,11,12");
    vn::App().strSurfaceFile = vn::App().strWorkFolder + "/SURFACE1.TRI";
    std::string reason;
    ASSERT_TRUE(
        ModelPointNumbers::Write(vn::App().strSurfaceFile, {{1, a}, {2, a + 1}, {3, c}, {4, c + 1}}, &reason))
        << reason;
    grids.gridRAW.SetIsSelected(a, true);
    grids.gridRAW.SetIsSelected(c, true);

    vn::elevation::KeepOnlySelectedRawRows(grids);

    ASSERT_EQ(grids.gridRAW.Rows(), 3);
    EXPECT_EQ(grids.gridRAW.TextMatrix(2, grids.gridRAW.Columns().Index("373839")), "7,8,9");
    EXPECT_EQ(vn::files::ReadWholeFile(ModelPointNumbers::FileOf(vn::App().strSurfaceFile)),
              "VN5 Point Numbers\r\n1,1\r\n3,2\r\n")
        << "the removed shots are the model's no more; 7,8,9 is raw row 2 now";
}

} // namespace
