// The survey windows' commands run headless end to end.
#include "testsupport/HeadlessRun.h"
#include "testsupport/TempAppFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// "lib" and "featlib" open the library editor; without a screen it is opened and
// accepted at once, so the script goes on and the project saves.
TEST(SurveyHeadlessTest, LibraryCommandsOpenAndAcceptTheEditor) {
    vn::test::TempAppFolder folder;
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "survey/library");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Feature Library "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" features"), std::string::npos);
    EXPECT_EQ(run.output.find("not available yet"), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::exists(folder.root() + "/Out.VN5"));
}

} // namespace
