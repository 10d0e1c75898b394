// The elevation keywords headless, end to end, on the ground project made by
// the program from testdata/surface/ground.csv (the plane z = 10 + 0.05 x +
// 0.02 y shot every 20 m, the first two shots (0,0) and (20,0)): a reference
// line and a fence are picked, the elevation goes into the plan as a block,
// "viewelev" takes the frame due east from the first shot and "procelev"
// writes the survey in that frame as the new project "Job-elev.VN5".
#include "core/ProjectArchive.h"
#include "core/SettingsStore.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/TempAppFolder.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Line = std::vector<cadengine::Point3>;

// The ground project with the polylines added to its drawing.
std::string GroundProjectWith(vn::test::TempAppFolder& folder,
                              const std::vector<std::pair<Line, bool>>& lines) {
    std::filesystem::copy_file(vn::test::TestDataPath("surface/ground.csv"), folder.root() + "/ground.csv");
    const vn::test::ProgramRun setup = vn::test::RunScenario(folder, "surface/setup");
    EXPECT_EQ(setup.status, 0) << setup.output << setup.errors;
    const std::string archive = folder.root() + "/Job.VN5";
    vn::test::TempFolder members;
    VN5::RestoreFolder(archive, members.path().string());
    cadengine::Document drawing;
    cadengine::OpenDrawing(drawing, members / "DRAWING.VDF");
    for (const auto& [points, closed] : lines) {
        auto poly = drawing.NewEntity<cadengine::PolylineEntity>();
        for (const auto& p : points) poly->vertices.push_back({p, 0});
        poly->SetClosed(closed);
        drawing.Add(std::move(poly));
    }
    cadengine::SaveDrawing(drawing, members / "DRAWING.VDF");
    VN5::ArchiveFolder(archive, members.path().string());
    return archive;
}

// The new project lies beside the project, whether that was opened by its
// full path or by its bare name from its own folder (not in the data folder).
class ElevationHeadless : public testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(ProjectNamed, ElevationHeadless, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ByItsBareName" : "ByItsPath"; });

TEST_P(ElevationHeadless, PickedElevationAndReprocessIntoTheFrame) {
    vn::test::TempAppFolder folder;
    const std::string project =
        GroundProjectWith(folder, {{{{20, 50, 0}, {180, 50, 0}}, false},
                                   {{{10, 30, 0}, {190, 30, 0}, {190, 70, 0}, {10, 70, 0}}, true}});
    const vn::test::ProgramRun run =
        vn::test::RunScenario(folder, "tools/elevation", GetParam() ? "Job.VN5" : "'" + project + "'");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_FALSE(std::filesystem::exists(folder.dataRoot() + "/Job-elev.VN5"));
    EXPECT_NE(run.output.find("Elevation added to the plan as Elevation_"), std::string::npos) << run.output;

    vn::test::TempFolder saved, elevation;
    VN5::RestoreFolder(project, saved.path().string());
    EXPECT_NE(vn::test::ReadFile(saved / "DRAWING.VDF").find("Elevation_"), std::string::npos)
        << "the elevation block is in the saved drawing";
    EXPECT_EQ(INIutils::ReadINI("ELEVDEF", "BRG", saved / "Elvation.ELD"), "1.570796");
    EXPECT_EQ(INIutils::ReadINI("ELEVDEF", "OX", saved / "Elvation.ELD"), "0.000");

    const std::string elevated = folder.root() + "/Job-elev.VN5";
    ASSERT_TRUE(std::filesystem::exists(elevated)) << run.output;
    VN5::RestoreFolder(elevated, elevation.path().string());
    // The shot at (40, 20): 40 along, height 10 + 2 + 0.4, 20 to the left.
    EXPECT_NE(vn::test::ReadFile(elevation / "RAW.GRD").find("40.000,12.400,-20.000"), std::string::npos);
}

// "elevexport" with no fence picked has nothing to export: it fails, says
// why and writes no project.
TEST(ElevationHeadlessExport, ExportWithoutAFenceFailsAndWritesNothing) {
    vn::test::TempAppFolder folder;
    const std::string project = GroundProjectWith(folder, {});
    const vn::test::ProgramRun run =
        vn::test::RunScenario(folder, "tools/elevation-unfenced", "'" + project + "'");
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    EXPECT_NE(run.output.find("elevexport failed: No elevation fence is picked"), std::string::npos)
        << run.output;
    EXPECT_FALSE(std::filesystem::exists(folder.root() + "/Job-elev.VN5"));
}

// "procelev" with no frame set up would put every point on the frame's
// origin: it fails, says why and writes no project; after "viewelev" it writes
// the project in the frame (the twin).
TEST(ElevationHeadlessReprocess, ReprocessWithoutAFrameFailsAndWritesNothing) {
    vn::test::TempAppFolder folder;
    const std::string project = GroundProjectWith(folder, {});
    folder.write("s.scr", "procelev\r\n");
    vn::test::ProgramRun run = vn::test::RunProgram(folder, "--headless --script s.scr '" + project + "'");
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    EXPECT_NE(run.output.find("procelev failed: No elevation is set up"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(folder.root() + "/Job-elev.VN5"));

    folder.write("s.scr", "viewelev\r\nprocelev\r\n");
    run = vn::test::RunProgram(folder, "--headless --script s.scr '" + project + "'");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_TRUE(std::filesystem::exists(folder.root() + "/Job-elev.VN5"));
}

} // namespace
