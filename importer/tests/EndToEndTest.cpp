// The program imports a DC file through its import command, headless: the rows
// reach the saved project, the record cut short left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/ProjectArchive.h"
#include "platform/grid/Grid.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/TempAppFolder.h"

namespace {

using vn::test::TempAppFolder;

TEST(ImporterEndToEnd, DCFileImportedIntoANewProject) {
    TempAppFolder folder;
    folder.write("config/varnel/varnel.ini", "[importsettings]\r\nFileTypes=dc\t117\tTrimble DC\r\n");
    std::filesystem::copy_file(vn::test::TestDataPath("importer/survey.dc"), folder.root() + "/survey.dc");
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "importer/import-dc");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Import Complete!"), std::string::npos) << run.output;

    // The saved project's raw grid: the file's rows, the cut record left out.
    const std::string saved = folder.root() + "/saved";
    std::filesystem::create_directories(saved);
    VN5::RestoreFolder(folder.root() + "/Site.VN5", saved);
    vn::grid::Grid raw;
    raw.LoadGrid(saved + "/RAW.GRD");
    std::vector<std::string> points;
    const int pointCol = raw.Columns().Index("5");
    ASSERT_GE(pointCol, 0);
    for (int row = 1; row < raw.Rows(); ++row) points.push_back(raw.TextMatrix(row, pointCol));
    const std::vector<std::string> expected = {"survey.dc", "", "ST1", "RO1", "100", "102"};
    EXPECT_EQ(points, expected);
}

// A job's coordinate record of its backsight without a code holds the backsight
// where the file puts it: after the computations the station keeps its place
// and its level (5 cm above the one its observation gives), whichever side of
// the observations the record stands, and is written once.
TEST(ImporterEndToEnd, AStationsUncodedCoordinatesHoldItThroughTheComputations) {
    const std::string setup = "2=S1\r\n3=1.500\r\n37=5000.000\r\n38=2000.000\r\n39=100.000\r\n";
    const std::string backsight = "62=S2\r\n4=STN\r\n6=1.500\r\n7=33.41242\r\n8=89.14142\r\n9=90.1468\r\n"
                                  "5=101\r\n4=PEG\r\n6=1.500\r\n7=45.00000\r\n8=90.00000\r\n9=20.000\r\n";
    const std::string s2 = "5=S2\r\n37=5075.000\r\n38=2050.000\r\n39=101.250\r\n";
    for (const std::string& job : {setup + s2 + backsight, setup + backsight + s2}) {
        TempAppFolder folder;
        folder.write("site.job", job);
        folder.write("s.scr", "new\r\nimport site.job\r\nexportxyz out.xyz\r\n");
        const vn::test::ProgramRun run = vn::test::RunProgram(folder, "--headless --script s.scr");
        ASSERT_EQ(run.status, 0) << run.output << run.errors;
        const std::string written = TempAppFolder::read(folder.root() + "/out.xyz");
        EXPECT_NE(written.find("S2,2050.000,5075.000,101.250,"), std::string::npos) << job << written;
        EXPECT_EQ(written.find("S2,", written.find("S2,") + 1), std::string::npos) << "S2 once: " << written;
    }
}

} // namespace
