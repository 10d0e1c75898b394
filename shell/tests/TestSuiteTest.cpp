// The regression test suite's comparisons and the grid baseline commands, in
// the started program.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ShellFixture.h"
#include "core/ProjectArchive.h"
#include "core/VbNumber.h"
#include "shell/TestSuite.h"
#include "survey/frmGrids.h"
#include "testsupport/HeadlessRun.h"

#include <gtest/gtest.h>

namespace {

class TestSuiteTest : public ::testing::Test {
protected:
    TestSuiteTest() : grids(*vn::App().pGrids), suite(grids, *program.alpha().Project()) {}
    // A raw row with a point id and its coordinate text.
    void Point(const std::string& id, const std::string& xyz) {
        const int row = grids.gridRAW.Rows();
        grids.gridRAW.AddItem("");
        grids.gridRAW.SetTextMatrix(row, grids.rcol("5", true), id);
        grids.gridRAW.SetTextMatrix(row, grids.rcol("373839", true), xyz);
    }
    std::string LastMessage() {
        return program.messages.messages.empty() ? "" : program.messages.messages.back().prompt;
    }
    vn::test::StartedProgram program;
    frmGrids& grids;
    vn::shell::TestSuite suite;
};

TEST_F(TestSuiteTest, CoordinatesBeyondTheToleranceAreLoggedByAxis) {
    const struct {
        const char* current;
        const char* logged;
    } cases[] = {
        {"10,20,30.001", ""}, // exactly the tolerance passes
        {"10,20,30.0011", "P: Z Failure\r\n"},
        {"22,20,42", "P: XZ Failure\r\n"},
        {"10,x", "P: YZ Failure\r\n"}, // missing and non-numeric fields count 0
    };
    for (const auto& c : cases) {
        std::ostringstream log;
        vn::shell::TestSuite::TestSuite_TestStringCoordinate("P", c.current, "10,20,30", 0.001, log);
        EXPECT_EQ(log.str(), c.logged) << c.current;
    }
}

TEST_F(TestSuiteTest, ReferenceProjectCoordinatesAreMatchedByPointId) {
    // The reference project unpacked where the suite finds it.
    const std::string reference = vn::App().strWorkFolder + "/Ref";
    std::filesystem::create_directories(reference);
    Point("1", "10.000,20.000,30.000");
    Point("2", "11.000,21.000,31.000");
    grids.gridRAW.VSFlexgrid().SaveGrid(reference + "/RAW.GRD");
    grids.gridRAW.SetTextMatrix(2, grids.rcol("373839", false), "11.000,21.500,31.000"); // the planted change
    Point("3", "1,2,3");
    Point("3", "1,2,3");
    std::ostringstream log;
    suite.TestSuite_TestCoords("/anywhere/Ref.VN5", 0.001, log);
    EXPECT_EQ(log.str(), "Testing Coordinates\r\n2: Y Failure\r\nCouldn't find match for point 3\r\n"
                         "Couldn't find match for point 3\r\nEnd of Coordinates Testing\r\n");
}

TEST_F(TestSuiteTest, DoCompareRightAfterSaveCompareHasPassedAndNamesAChangedCell) {
    Point("1", "10.000,20.000,30.000");
    program.run("savecompare");
    EXPECT_EQ(LastMessage(), "Saved");
    program.run("docompare");
    EXPECT_EQ(LastMessage(), "passed!");
    grids.gridRAW.SetTextMatrix(1, grids.rcol("373839", false), "10.000,20.000,31.000");
    std::string report;
    EXPECT_FALSE(suite.CompareGrids(report));
    EXPECT_NE(report.find("RAW 1 "), std::string::npos) << report;
    EXPECT_NE(report.find("(10.000,20.000,30.000<>10.000,20.000,31.000)"), std::string::npos) << report;
}

TEST_F(TestSuiteTest, ListWithCommentsAndMissingArchivesWritesTheLogAndFails) {
    const std::string list = program.write("TestSuite.txt", "; a comment\r\n\r\n# Reference set A\r\n"
                                                            "/nowhere/Missing.VN5,1,1\r\n");
    EXPECT_THROW(suite.RunTestSuite(list), vn::CommandRefused);
    std::ifstream in(vn::App().strMyData + "/TestSuite/TestLog.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Test Suite Started at "), std::string::npos);
    EXPECT_NE(text.str().find(
                  "\r\n# Reference set A\r\n/nowhere/Missing.VN5: missing or empty\r\nTest Suite Ended at "),
              std::string::npos)
        << text.str();
    EXPECT_FALSE(vn::App().bTestSuite);
}

// A run that tested nothing is no pass: each list below refuses the command
// with a message naming the list or the project.
TEST_F(TestSuiteTest, ARunThatTestedNothingFails) {
    const std::string folder = program.write("lists/keep", ""),
                      lists = std::filesystem::path(folder).parent_path();
    const struct {
        std::string list;
        std::string said;
    } cases[] = {
        {lists + "/none.txt", "the file was not found"},
        {lists, "it is a folder"},
        {program.write("lists/empty.txt", ""), "the file is empty"},
        {program.write("lists/comments.txt", "; nothing\r\n# but comments\r\n"), "nothing was tested"},
        {program.write("lists/garbage.txt",
                       program.write("lists/Garbage.VN5", "not an archive") + ",1,1\r\n"),
         "Garbage.VN5 (The project archive"},
    };
    for (const auto& c : cases) {
        program.messages.messages.clear();
        try {
            suite.RunTestSuite(c.list);
            ADD_FAILURE() << c.list << " passed";
        } catch (const vn::CommandRefused& refused) {
            EXPECT_NE(std::string(refused.what()).find(c.said), std::string::npos) << refused.what();
        }
        // A damaged reference is the user's file: its reason is in the summary,
        // not in a box of the program's error form before it.
        for (const auto& message : program.messages.messages)
            EXPECT_EQ(message.prompt.find("in procedure"), std::string::npos) << message.prompt;
    }
}

// End to end: two reference projects made by the program from jobs, the
// suite run over them headless passes; a coordinate planted in one reference
// makes the next run report that point's failure, and only that.
TEST(TestSuiteEndToEnd, ReferenceProjectsPassUntilACoordinateIsPlanted) {
    vn::test::TempAppFolder folder;
    for (const char* job : {"drawing/kerbs.job", "exchange/beach.job"})
        std::filesystem::copy_file(vn::test::TestDataPath(job),
                                   folder.root() + "/" + std::filesystem::path(job).filename().string());
    const vn::test::ProgramRun made = vn::test::RunScenario(folder, "shell/testsuite-references");
    ASSERT_EQ(made.status, 0) << made.output << made.errors;
    folder.write("TestSuite.txt", "; the reference projects\r\n# Kerbs and beach\r\n" + folder.root() +
                                      "/RefA.VN5,1,1\r\n" + folder.root() + "/RefB.VN5,1,0\r\n");
    const std::string logPath = folder.dataRoot() + "/TestSuite/TestLog.txt";
    const auto runSuite = [&] {
        const vn::test::ProgramRun run = vn::test::RunScenario(folder, "shell/testsuite-run");
        EXPECT_EQ(run.status, 0) << run.output << run.errors;
        return vn::test::TempAppFolder::read(logPath);
    };
    const std::string passed = runSuite();
    for (const char* line : {"\r\n# Kerbs and beach\r\n",
                             "/RefA.VN5 loaded\r\nTesting Coordinates\r\nEnd of "
                             "Coordinates Testing\r\n\r\n\r\nAttribute Testing\r\n",
                             "/RefB.VN5 loaded\r\nTesting Coordinates\r\nEnd of Coordinates Testing\r\nTest "
                             "Suite Ended at "})
        EXPECT_NE(passed.find(line), std::string::npos) << line << "\n" << passed;
    EXPECT_EQ(passed.find("Failure"), std::string::npos) << passed;

    // Point 2 of the beach moved 5 cm in X in the reference's raw grid.
    const std::string unpacked = folder.root() + "/RefB";
    VN5::RestoreFolder(folder.root() + "/RefB.VN5", unpacked);
    vn::grid::Grid raw;
    raw.LoadGrid(unpacked + "/RAW.GRD");
    const int id = raw.Columns().Index("5"), xyz = raw.Columns().Index("373839");
    int planted = 0;
    for (int row = 1; row < raw.Rows(); ++row) {
        const std::string text = raw.TextMatrix(row, xyz);
        if (raw.TextMatrix(row, id) != "2" || text.empty()) continue;
        const std::size_t comma = text.find(',');
        raw.SetTextMatrix(row, xyz,
                          vb::NumberText(vb::Val(text.substr(0, comma)) + 0.05) + text.substr(comma));
        ++planted;
    }
    ASSERT_EQ(planted, 1);
    raw.SaveGrid(unpacked + "/RAW.GRD");
    VN5::ArchiveFolder(folder.root() + "/RefB.VN5", unpacked);
    const std::string failed = runSuite();
    const std::size_t refB = failed.find("/RefB.VN5 loaded");
    ASSERT_NE(refB, std::string::npos) << failed;
    EXPECT_NE(failed.find("\r\n2: X Failure\r\n", refB), std::string::npos) << failed;
    EXPECT_EQ(vn::test::Occurrences(failed, "Failure"), 1) << failed;
}

} // namespace
