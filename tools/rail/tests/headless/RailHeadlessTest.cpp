// The rail tools end to end: the program started headless on a project that
// holds a trolley survey from two set-ups, running testdata/rail/rail.scr.
#include "HeadlessRun.h"
#include "ProjectArchive.h"
#include "TempAppFolder.h"
#include "TrackFixture.h"
#include "frmLib.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>

namespace vn::rail {
namespace {

using vn::test::ProgramRun;
using vn::test::TempAppFolder;

// A project saved by the program, its survey grids replaced by the fixture's.
std::string ProjectWithTrolleySurvey(const TempAppFolder& folder) {
    const std::string project = folder.root() + "/Track.VN5";
    folder.write("save.scr", "saveas " + project + "\r\n");
    const ProgramRun saved = vn::test::RunProgram(folder, "--headless --script save.scr");
    EXPECT_EQ(saved.status, 0) << saved.output << saved.errors;
    frmLib library;
    frmGrids grids{library};
    test::TestTrack track;
    const double second = std::numbers::pi / (180 * 3600);
    test::BuildTrackGrids(grids, track,
                          {{20, -4, test::PlantedTrack(10, 44, 0.3, false), 0},
                           {60, -4, test::PlantedTrack(36.1, 70, 0.3, false, 1000), 20 * second}});
    const std::string staging = folder.root() + "/staging";
    std::filesystem::create_directories(staging);
    VN5::RestoreFolder(project, staging);
    grids.gridRAW.SaveGrid(staging + "/RAW.GRD");
    grids.gridFeat.SaveGrid(staging + "/FEAT.GRD");
    std::filesystem::remove(project);
    VN5::ArchiveFolder(project, staging);
    return project;
}

TEST(RailHeadless, TrolleyWindowKeywordsRunFromAScript) {
    TempAppFolder folder;
    const std::string project = ProjectWithTrolleySurvey(folder);
    const ProgramRun run = vn::test::RunScenario(folder, "rail/rail", "\"" + project + "\"");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Rail trolley: 228 points"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Delta angle at STN2=-"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Written: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Rail points added: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("calibdiamond: there is no trolley calibration to apply"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder.root() + "/TrackRails.VN5")) << run.output;
}

} // namespace
} // namespace vn::rail
