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

} // namespace
