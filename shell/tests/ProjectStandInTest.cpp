// Saving and reopening a project through the commands: the archive holds the
// work folder with its command log; a wrong extension is refused; the recent
// list takes a project only after it opened.
#include "AnswerQueue.h"
#include "QivFiles.h"
#include "RecentFiles.h"
#include "ShellFixture.h"

#include <gtest/gtest.h>

using vn::test::Occurrences;
using vn::test::StartedProgram;
using vn::test::TempAppFolder;

namespace {

std::string Listing(const std::string& archive) {
    std::string listing;
    std::FILE* pipe = ::popen(("unzip -l '" + archive + "'").c_str(), "r");
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) listing += buffer;
    if (pipe) ::pclose(pipe);
    return listing;
}

TEST(ProjectStandInTest, SaveAsThenReopenBringsTheWorkFolderBack) {
    StartedProgram p;
    p.write("data/TEMP/" + Qivutils::GetFileName(vn::App().strWorkFolder) + "/RAW.GRD", "raw grid");
    const std::string archive = p.folder.root() + "/Jobs/Site";
    std::filesystem::create_directories(p.folder.root() + "/Jobs");
    p.run("zi");
    p.run("saveas " + archive); // no extension: ".VN5" is added
    const std::string listing = Listing(archive + ".VN5");
    EXPECT_NE(listing.find("RAW.GRD"), std::string::npos) << listing;
    EXPECT_NE(listing.find("QivWSPH.BIN"), std::string::npos) << listing;
    EXPECT_EQ(vn::App().strProjectFile, archive + ".VN5");
    EXPECT_EQ(p.alpha().iTotalCommandsRun, 0);

    p.run("new");
    EXPECT_EQ(TempAppFolder::read(vn::App().strWorkFolder + "/RAW.GRD"), "<missing>");
    p.run("open " + archive + ".VN5");
    EXPECT_EQ(TempAppFolder::read(vn::App().strWorkFolder + "/RAW.GRD"), "raw grid");
    const std::string log = p.commandLog();
    EXPECT_NE(log.find("Command Executed : zi"), std::string::npos);
    EXPECT_NE(log.find("Project Saved by"), std::string::npos);
    EXPECT_NE(log.find("Project Reopened by"), std::string::npos);
    EXPECT_EQ(vn::App().UserSettings.strMRU[1], archive + ".VN5");
}

TEST(ProjectStandInTest, WrongExtensionIsRefusedAndAFailedOpenIsNotListed) {
    StartedProgram p;
    const std::string target = p.folder.root() + "/Site.txt";
    p.run("saveas " + target);
    ASSERT_FALSE(p.messages.messages.empty());
    EXPECT_NE(p.messages.messages.back().prompt.find("not as .txt"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(target));

    p.write("data/TEMP/" + Qivutils::GetFileName(vn::App().strWorkFolder) + "/RAW.GRD", "unsaved work");
    const std::string broken = p.write("Broken.VN5", "no archive");
    p.run("open " + broken);
    EXPECT_EQ(TempAppFolder::read(vn::App().strWorkFolder + "/RAW.GRD"), "unsaved work");
    EXPECT_EQ(p.alpha().CommandsFailed, 1); // the error box, and nothing listed
    EXPECT_EQ(vn::App().UserSettings.strMRU[1], "");
    EXPECT_EQ(vn::App().strProjectFile, "");
}

} // namespace
