// The profile exports run headless: surveys imported into new projects, then
// "sands" and "optimal" write their files, compared with files written by hand.
#include "testsupport/HeadlessRun.h"
#include "testsupport/TempAppFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using vn::test::TempAppFolder;

class ProfileExportsEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        // The test framework builds a new fixture for each test, so both start with their own
        // copies and neither can pass on a file the other wrote. A missing source makes copy_file
        // throw, which fails the test before the program runs.
        for (const char* job : {"beach.job", "line.job", "LINE.TRD"})
            std::filesystem::copy_file(vn::test::TestDataPath(std::string("exchange/") + job),
                                       folder.root() + "/" + job);
    }
    std::string Expected(const std::string& name) const {
        return TempAppFolder::read(vn::test::TestDataPath("exchange/" + name));
    }
    TempAppFolder folder;
};

TEST_F(ProfileExportsEndToEnd, ProfileTextAndPoleAndLineFileMatchTheFilesWrittenByHand) {
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "exchange/profiles");
    // A failed run stops the test here, before output files that may not exist are compared.
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(TempAppFolder::read(folder.root() + "/beach.txt"), Expected("beach-expected.txt"));
    EXPECT_EQ(TempAppFolder::read(folder.root() + "/line.dat"), Expected("line-expected.dat"));
}

TEST_F(ProfileExportsEndToEnd, WithoutAFileTheSaveDialogChoosesIt) {
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "exchange/profile-save-chosen");
    ASSERT_EQ(run.status, 0);
    // The expected text is the one used for beach.txt above: choosing the file in the dialog may
    // change where the profile is written, not what is in it.
    EXPECT_EQ(TempAppFolder::read(folder.root() + "/chosen.txt"), Expected("beach-expected.txt"));
}

} // namespace
