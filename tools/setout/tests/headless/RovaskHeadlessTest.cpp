// The program run headless on testdata/setout/rovask.scr: the room drawing in
// millimetres opened, its walls taken, four corners and three floor points
// measured (the instrument's positions come from the position feed: the room
// turned by the 3-4-5 angle and shifted, the floor at 12.345), the setting-out
// points generated and sent. points.csv matches the positions worked out by
// hand with that turn and shift, and the walls of bg.dxf lie on the corners,
// even after a drawing that cannot be read was opened and the send repeated.
#include "../IndependentDxfLines.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/TempAppFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using vn::test::TempAppFolder;

TEST(RovaskHeadless, RoomFittedAndItsSettingOutPointsSentToTheSiteController) {
    TempAppFolder folder;
    const std::string root = folder.root() + "/SCS Data/";
    std::filesystem::create_directories(root);
    const std::string room = vn::test::TestDataPath("setout/room/");
    std::filesystem::copy_file(room + "Hotel-Room101.dxf", folder.root() + "/Hotel-Room101.dxf");
    std::filesystem::copy_file(room + "positions.csv", root + "positions.csv");
    folder.write("config/varnel/varnel.ini", "[SCS900]\r\nDataRoot=" + root +
                                                 "\r\nRunningCheck=false\r\n[Rovask]\r\n"
                                                 "BlockListFile=" +
                                                 room + "block list.csv\r\n");
    folder.write("broken.dxf", "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nLINE\r\n");
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "setout/rovask");
    // The two failed opens fail the run, each named on standard error; the rest went on.
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    EXPECT_NE(run.errors.find("missing.dxf"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("broken.dxf"), std::string::npos) << run.errors;
    // The last summary: the failed opens kept the corners, and made no site of their names.
    const size_t last = run.output.rfind("Rovask:");
    ASSERT_NE(last, std::string::npos) << run.output;
    EXPECT_EQ(run.output.substr(last, run.output.find('\n', last) - last),
              "Rovask: step 1, 4 corners, 3 floor points, 4 setting-out points");
    EXPECT_FALSE(std::filesystem::exists(root + "missing"));
    // The door, measured at 101,201,13.345, is a raw shot in drawing coordinates.
    const std::string raw = vn::test::CommandOutput("unzip -p '" + folder.root() + "/room.VN5' RAW.GRD");
    EXPECT_NE(raw.find("1.400,0.200,1.000"), std::string::npos);
    EXPECT_EQ(TempAppFolder::read(root + "Hotel/Designs/Room101_Setout/points.csv"),
              TempAppFolder::read(room + "rovask-points.csv.expected"));
    EXPECT_TRUE(std::filesystem::exists(root + "Hotel/Work Orders/Room101/Output/Room101-Record.txt"));
    // The walls, exploded from the room's outline, land on the measured corners.
    EXPECT_EQ(vn::test::IndependentDxfLines(root + "Hotel/bg.dxf"),
              TempAppFolder::read(room + "rovask-bg-lines.expected"));
}
