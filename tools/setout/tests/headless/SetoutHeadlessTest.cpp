// The program run headless on testdata/setout/setout.scr: a design ordered
// closest-next, written as a points file and to the paired handheld, then an
// as-built survey compared with it by id and the table saved.
#include "HeadlessRun.h"
#include "TempAppFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using vn::test::TempAppFolder;

TEST(SetoutHeadless, DesignOrderedSentAndTheAsBuiltSurveyCompared) {
    TempAppFolder folder;
    const std::string device = folder.root() + "/sync/LM80 one";
    folder.write("config/varnel/varnel.ini", "[LM80]\r\nPartners=LM80 one=" + device + "\r\n");
    for (const char* fixture : {"design.csv", "site.csv"})
        std::filesystem::copy_file(vn::test::TestDataPath(std::string("setout/") + fixture),
                                   folder.root() + "/" + fixture);
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "setout/setout");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Setout order: 5 points, 24m to walk"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("As built: 5 rows, 1 out of tolerance"), std::string::npos) << run.output;

    // Closest next from point 1: 5 (2 m), 3, 2, then the manhole.
    const std::string points = TempAppFolder::read(folder.root() + "/design-points.xyz");
    EXPECT_EQ(points, "1,1000.000,5000.000,10.000,KERB\r\n5,1002.000,5000.000,10.000,KERB\r\n"
                      "3,1005.000,5000.000,10.000,KERB\r\n2,1010.000,5000.000,10.000,KERB\r\n"
                      "4,1020.000,5010.000,11.000,MH\r\n");
    const std::string deviceList = TempAppFolder::read(device + "/Design.txt");
    EXPECT_EQ(deviceList.substr(0, 68),
              "Feature ,ID,E,N,Z,Code\r\nKERB,1,1000.000,5000.000,10.000,KERB\r\nKERB,5");
    EXPECT_TRUE(std::filesystem::exists(device + "/Design.dxf"));

    // The planted offsets of the survey come back as its errors.
    const std::string table = TempAppFolder::read(folder.root() + "/asbuilt.csv");
    EXPECT_NE(
        table.find(
            "1,KERB,1000.012,4999.995,10.020,1,KERB,1000.000,5000.000,10.000,0.012,-0.005,0.020,0.013,0.024"),
        std::string::npos)
        << table;
    EXPECT_NE(
        table.find(
            "2,KERB,1010.000,5000.050,10.000,2,KERB,1010.000,5000.000,10.000,0.000,0.050,0.000,0.050,0.050"),
        std::string::npos)
        << table;
}
