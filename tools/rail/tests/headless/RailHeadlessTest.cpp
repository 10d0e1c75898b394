// The rail tools end to end: the program started headless on a project that
// holds a trolley survey from two set-ups, running testdata/rail/rail.scr.
#include "core/ProjectArchive.h"
#include "survey/frmLib.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/TempAppFolder.h"
#include "tools/rail/tests/TrackFixture.h"
#include "tools/roads/RoadGrids.h"
#include "tools/roads/tests/RoadFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numbers>
#include <sstream>

namespace vn::rail {
namespace {

using vn::test::ProgramRun;
using vn::test::TempAppFolder;

// The fixture track as the road editor holds it: the straight, the entry
// transition (RL 8000) and the arc, level 50 rising at 1%.
vn::roads::RoadGrids TrackRoad() {
    vn::roads::RoadGrids road;
    vn::roads::test::HorizontalBuilder(road.gridHRZ, 0, 1000, 5000, 0.3)
        .Straight(50)
        .EntryTransition(8000, 40)
        .Arc(200, 60)
        .End();
    road.gridVRT.SetRows(1);
    vn::roads::AppendGridRow(road.gridVRT, {"1", "Straight", "0", "50", "1", "", "", "150"});
    vn::roads::AppendGridRow(road.gridVRT, {"2", "End", "150", "51.5", "1"});
    return road;
}

// A project saved by the program, its survey grids replaced by the fixture's
// and the fixture track added as its road.
std::string ProjectWithTrolleySurvey(const TempAppFolder& folder) {
    const std::string project = folder.root() + "/Track.VN5";
    folder.write("save.scr", "saveas " + project + "\r\n");
    const ProgramRun saved = vn::test::RunProgram(folder, "--headless --script save.scr");
    EXPECT_EQ(saved.status, 0) << saved.output << saved.errors;
    frmLib library;
    frmGrids grids{library};
    test::TestTrack track;
    const double second = std::numbers::pi / (180 * 3600);
    test::BuildTrackGrids(grids, track, test::TwoSetupSurvey(20 * second));
    const std::string staging = folder.root() + "/staging";
    std::filesystem::create_directories(staging);
    VN5::RestoreFolder(project, staging);
    grids.gridRAW.SaveGrid(staging + "/RAW.GRD");
    grids.gridFeat.SaveGrid(staging + "/FEAT.GRD");
    vn::roads::SaveGridFiles(TrackRoad(), staging + "/ROADS.$$$");
    std::filesystem::remove(project);
    VN5::ArchiveFolder(project, staging);
    VN5::ArchiveFolder(project, staging, "ROADS.$$$");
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
    // The four calibration picks, each on a survey point, are shown as their
    // feature-grid rows (answered headless, in the program log).
    const std::string log = TempAppFolder::read(folder.appFolder() + "/VN51.LOG");
    // Rows: the group and string rows, then the first set-up's 114 points from
    // chainage 10 and the second's from 36.1, 0.3 m apart.
    EXPECT_NE(log.find("Message [Orlith Varnel]: 10 70 163 213 "), std::string::npos) << log;

    // There is no calibration to apply: the command fails saying so.
    folder.write("calib.scr", "calibdiamond\r\n");
    const ProgramRun calibration =
        vn::test::RunProgram(folder, "--headless --script calib.scr \"" + project + "\"");
    EXPECT_EQ(calibration.status, 1);
    EXPECT_NE(calibration.output.find("calibdiamond failed: There is no trolley calibration to apply"),
              std::string::npos)
        << calibration.output;

    // A mistyped word is the user's: refused naming it, and the run fails.
    folder.write("typo.scr", "diamond railpts smoth\r\n");
    const ProgramRun typo = vn::test::RunProgram(folder, "--headless --script typo.scr \"" + project + "\"");
    EXPECT_EQ(typo.status, 1) << typo.output << typo.errors;
    EXPECT_NE((typo.output + typo.errors).find("\"smoth\" is no action of the rail trolley window"),
              std::string::npos)
        << typo.output << typo.errors;
    EXPECT_EQ((typo.output + typo.errors).find("encountered an error"), std::string::npos)
        << "no program-error box";

    // The track-machine file travels in the saved project's work folder.
    const std::string saved = folder.root() + "/saved";
    std::filesystem::create_directories(saved);
    VN5::RestoreFolder(folder.root() + "/TrackRails.VN5", saved);
    const std::string records = TempAppFolder::read(saved + "/tmp.ver");
    EXPECT_TRUE(records.starts_with("VerschHoehen         1.1Vorw___ ====EndOfFileHeader===\r\n"
                                    "========= BeginOfTab =========\r\n"))
        << records;
    // The trolley point that passed a station: the first set-up's run to 44,
    // the second's beyond.
    const std::vector<test::SetupObservations> setups = test::TwoSetupSurvey(0);
    auto FirstPast = [&](double station) -> const test::PlantedPoint& {
        const auto& run = setups[station < 44 ? 0 : 1].points;
        return *std::find_if(run.begin(), run.end(), [&](const auto& p) { return p.chainage > station; });
    };
    // A record every 5 m from 15 to 65, each giving the planted centre-line
    // offset and lift of the fixture track where the trolley passed the
    // station (within the set-ups' remaining disagreement and the 0.3 m
    // between trolley points).
    std::istringstream lines(records);
    std::string line;
    std::getline(lines, line), std::getline(lines, line);
    double expectedStation = 15;
    for (int record = 1; std::getline(lines, line) && !line.starts_with("=");
         ++record, expectedStation += 5) {
        std::istringstream fields(line);
        double station = 0, offset = 0, lift = 0, number = 0;
        fields >> station >> offset >> lift >> number;
        EXPECT_EQ(station, expectedStation) << line;
        EXPECT_EQ(number, record) << line;
        const test::PlantedPoint& passed = FirstPast(station);
        EXPECT_NEAR(offset, passed.clOffset, 1e-3) << line;
        EXPECT_NEAR(lift, passed.lift, 1e-3) << line;
    }
    EXPECT_EQ(expectedStation, 70) << records;
}

} // namespace
} // namespace vn::rail
