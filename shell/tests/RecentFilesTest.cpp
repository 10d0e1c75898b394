// The recent-file lists: order, length, dead entries, and the "mru" command.
#include "shell/RecentFiles.h"
#include "ShellFixture.h"
#include "core/ProjectArchive.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"

#include <gtest/gtest.h>

using vn::test::StartedProgram;

namespace {

std::string Project(StartedProgram& p, int n) {
    return p.write("data/Jobs/Job" + std::to_string(n) + ".VN5", "x");
}

TEST(RecentFilesTest, NewestFirstTenAtMostNoTwice) {
    StartedProgram p;
    for (int n = 1; n <= 11; ++n) VN5::UpdateMRU(Project(p, n), 0);
    auto& mru = vn::App().UserSettings.strMRU;
    EXPECT_EQ(mru[1], Project(p, 11));
    EXPECT_EQ(mru[10], Project(p, 2)); // the 11th entry pushed the first out
    VN5::UpdateMRU(mru[3], 0);         // entry 3 (Job9) moves to the top
    EXPECT_EQ(mru[1], Project(p, 9));
    EXPECT_EQ(mru[2], Project(p, 11));
    EXPECT_EQ(mru[3], Project(p, 10));
    EXPECT_EQ(mru[4], Project(p, 8));
    VN5::UpdateMRU(p.folder.root() + "/DATA/JOBS/JOB8.VN5", 0); // the same entry in another case
    EXPECT_EQ(std::count(mru.begin(), mru.end(), Project(p, 8)), 0);
    EXPECT_EQ(mru[10], Project(p, 2));
    EXPECT_EQ(VN5::VN5GetINI("MRU", "1"), p.folder.root() + "/DATA/JOBS/JOB8.VN5");
}

TEST(RecentFilesTest, EntriesOfFilesThatAreGoneDropOut) {
    StartedProgram p;
    for (int n = 1; n <= 3; ++n) VN5::UpdateMRU(Project(p, n), 0);
    std::filesystem::remove(Project(p, 2));
    VN5::UpdateMRU(Project(p, 4), 1); // any update tidies both lists
    auto& mru = vn::App().UserSettings.strMRU;
    EXPECT_EQ(mru[1], Project(p, 3));
    EXPECT_EQ(mru[2], Project(p, 1));
    EXPECT_EQ(mru[3], "");
    EXPECT_EQ(vn::App().UserSettings.strDataMRU[1], Project(p, 4));
    const auto tools = VN5::MRUTools();
    EXPECT_EQ(tools[0].name, "mru 1");
    EXPECT_EQ(tools[0].caption, "&1 Job3.VN5");
    EXPECT_FALSE(tools[4].visible); // "mru 3"
}

TEST(RecentFilesTest, MruCommandReopensAnEntryOrSaysItIsGone) {
    StartedProgram p;
    // Three projects saved in turn, the first with a note of its own.
    p.write(vn::App().strWorkFolder.substr(p.folder.root().size() + 1) + "/notes.txt", "grid");
    std::vector<std::string> archives;
    std::filesystem::create_directories(p.folder.root() + "/data/Jobs");
    for (int n = 1; n <= 3; ++n) {
        const std::string path = p.folder.root() + "/data/Jobs/Job" + std::to_string(n) + ".VN5";
        p.run("saveas " + path);
        std::filesystem::remove(vn::App().strWorkFolder + "/notes.txt");
        archives.push_back(path);
    }
    p.run("mru 3");
    EXPECT_EQ(vn::App().strProjectFile, archives[0]);
    EXPECT_EQ(vn::App().UserSettings.strMRU[1], archives[0]);
    EXPECT_EQ(vn::App().UserSettings.strMRU[2], archives[2]);
    EXPECT_EQ(vn::test::TempAppFolder::read(vn::App().strWorkFolder + "/notes.txt"), "grid");
    const vn::shell::Tool* tool = p.alpha().Layout.findtool("mru 1");
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->caption, "&1 Job1.VN5");
    EXPECT_TRUE(tool->visible);
    EXPECT_FALSE(p.alpha().Layout.findtool("mru 4")->visible);
    p.run("mru 7");
    ASSERT_FALSE(p.messages.messages.empty());
    EXPECT_EQ(p.messages.messages.back().prompt, "There is no recent project 7");
    // An entry whose file is gone names it.
    ASSERT_EQ(vn::App().UserSettings.strMRU[3], archives[1]);
    std::filesystem::remove(archives[1]);
    p.run("mru 3");
    EXPECT_EQ(p.messages.messages.back().prompt, "File No Longer Available\r\n" + archives[1]);
}

// The entry number of "mru N" is read whole by the number rule: one that is
// not wholly a number, or no entry of the list, is refused naming it (the
// command fails, the open project stays), never the entry of its leading digits.
TEST(RecentFilesTest, MruEntryNotWhollyANumberNamesNoEntry) {
    StartedProgram p;
    std::filesystem::create_directories(p.folder.root() + "/data/Jobs");
    const std::string first = p.folder.root() + "/data/Jobs/Job1.VN5";
    const std::string second = p.folder.root() + "/data/Jobs/Job2.VN5";
    p.run("saveas " + first);
    p.run("saveas " + second);
    ASSERT_EQ(vn::App().UserSettings.strMRU[2], first);
    const std::pair<const char*, const char*> entries[] = {{"2abc", "mru: \"2abc\" is not a number"},
                                                           {"2,0", "mru: \"2,0\" is not a number"},
                                                           {"2 x", "mru: \"2 x\" is not a number"},
                                                           {"2.0.1", "mru: \"2.0.1\" is not a number"},
                                                           {"0x2", "mru: \"0x2\" is not a number"},
                                                           {"NaN", "mru: \"NaN\" is not a number"},
                                                           {"99", "mru: there is no entry 99"},
                                                           {"0", "mru: there is no entry 0"},
                                                           {"", "mru: which entry?"}};
    for (const auto& [entry, told] : entries) {
        SCOPED_TRACE(entry);
        p.messages.messages.clear();
        const int failed = p.alpha().CommandsFailed;
        p.run(std::string("mru ") + entry);
        EXPECT_EQ(vn::App().strProjectFile, second);
        EXPECT_EQ(p.alpha().CommandsFailed, failed + 1);
        ASSERT_FALSE(p.messages.messages.empty());
        EXPECT_EQ(p.messages.messages.back().prompt.rfind(told, 0), 0u) << p.messages.messages.back().prompt;
    }
    p.run("mru  2 ");
    EXPECT_EQ(vn::App().strProjectFile, first) << "blanks around a sound entry";
}

// A project saved by a name relative to the current folder is listed by its
// full path, so "mru 1" reopens it when the program runs from another folder.
TEST(RecentFilesTest, AProjectSavedByARelativeNameReopensFromAnotherFolder) {
    StartedProgram p;
    const std::filesystem::path a = p.folder.root() + "/A", b = p.folder.root() + "/B";
    std::filesystem::create_directories(a);
    std::filesystem::create_directories(b);
    struct BackAgain {
        std::filesystem::path folder = std::filesystem::current_path();
        ~BackAgain() { std::filesystem::current_path(folder); }
    } backAgain;
    std::filesystem::current_path(a);
    p.run("saveas P.VN5");
    const std::string full = (a / "P.VN5").string();
    EXPECT_EQ(VN5::VN5GetINI("MRU", "1"), full);
    std::filesystem::current_path(b);
    p.run("new");
    p.messages.messages.clear();
    p.run("mru 1");
    EXPECT_EQ(vn::App().strProjectFile, full);
    for (const auto& message : p.messages.messages)
        EXPECT_EQ(message.prompt.find("File No Longer Available"), std::string::npos) << message.prompt;
}

} // namespace
