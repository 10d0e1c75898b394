/*
 * Runs the layered settings against real files in a temporary folder: a system, a user and a
 * project file, each more specific than the one before. Reading goes from the project file back to
 * the system file until a value that is not empty turns up, while writing stores the value at the
 * chosen level and in the more general files. The paths are held in global application state,
 * which the fixture fills before each test. Files changed directly on disk need the profile cache
 * dropped before they are read.
 */
#include "core/SettingsStore.h"
#include "core/AppGlobals.h"
#include "core/ProgramSettings.h"
#include "platform/profile/PrivateProfile.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempAppFolder.h"

#include <gtest/gtest.h>

namespace {

using vn::test::TempAppFolder;

// Provides the three files and a recorder for the program log. The folder is declared first and so
// is destroyed last, after the members that follow it.
struct LayeredSettings : ::testing::Test {
    TempAppFolder tmp;
    vn::test::RecordingProgramLog log;
    std::string system, user, project;
    // Creates the files empty and enters their paths in the global state; the default file is the
    // system file, which the plain INIutils calls fall back on.
    void SetUp() override {
        system = tmp.write("config/varnel/varnel.ini", "");
        user = tmp.write("config/varnel/user.ini", "");
        project = tmp.write("work/varnel.ini", "");
        vn::App().strSystemIni = system;
        vn::App().strUserIni = user;
        vn::App().strProjectIni = project;
        vn::Core().strDefaultIni = system;
    }
    // Replaces the contents of all three files. They are written past the profile routines, so the
    // cache has to be forgotten or a later read could return the previous contents.
    void Files(const std::string& s, const std::string& u, const std::string& p) {
        tmp.write("config/varnel/varnel.ini", s);
        tmp.write("config/varnel/user.ini", u);
        tmp.write("work/varnel.ini", p);
        vn::profile::ForgetCachedFiles();
    }
    // Reads a single file with no layering. The marker shows that the key is missing there, which
    // an empty result could not tell from an empty value.
    std::string In(const std::string& file, const char* key) {
        return vn::profile::GetString(file, "S", key, "<none>");
    }
};

TEST_F(LayeredSettings, MostSpecificNonEmptyValueWins) {
    struct Case {
        const char* system;
        const char* user;
        const char* project;
        bool withProject;
        const char* expected;
    } cases[] = {
        {"[S]\nA=1\n", "[S]\nA=2\n", "[S]\nA=3\n", true, "3"},
        {"[S]\nA=1\n", "[S]\nA=2\n", "[S]\nA=3\n", false, "2"},
        {"[S]\nA=1\n", "", "[s]\na=\n", true, "1"},  // empty project value never hides
        {"[S]\nA=1\r", "[S]\rA=2\r", "", true, "2"}, // CR-only line ends
        {"", "", "", true, ""},
    };
    for (const Case& c : cases) {
        Files(c.system, c.user, c.project);
        // An empty project path takes the project level out of the search, so the user value 2
        // wins although the project file holds 3.
        vn::App().strProjectIni = c.withProject ? project : "";
        EXPECT_EQ(VN5::VN5GetINI("S", "A"), c.expected) << c.system << "|" << c.user << "|" << c.project;
    }
    Files("", "", "[S]\nA=3\n");
    // Files that do not exist are passed over without an error, and the project value is still
    // found.
    vn::App().strSystemIni = tmp.root() + "/missing.ini";
    vn::App().strUserIni = tmp.root() + "/missing2.ini";
    EXPECT_EQ(VN5::VN5GetINI("S", "A"), "3");
}

TEST_F(LayeredSettings, WritesReachTheLevelAndEveryMoreGeneralFile) {
    // The expected columns show that project level fills all three files, user level two and
    // system level just its own.
    struct Case {
        std::int32_t level;
        const char* system;
        const char* user;
        const char* project;
    } cases[] = {{VN5::ProjectLevel, "v", "v", "v"},
                 {VN5::UserLevel, "v", "v", "<none>"},
                 {VN5::SystemLevel, "v", "<none>", "<none>"}};
    for (const Case& c : cases) {
        Files("", "", "");
        VN5::VN5SetINI("S", "K", "v", c.level);
        EXPECT_EQ(In(system, "K"), c.system) << c.level;
        EXPECT_EQ(In(user, "K"), c.user) << c.level;
        EXPECT_EQ(In(project, "K"), c.project) << c.level;
    }
    // A project value keeps overriding a later user-level write.
    Files("", "", "[S]\nK=project\n");
    // This write changes the user and system files but not the project file, so reading still
    // returns the project value: a successful write need not alter what is read next.
    VN5::VN5SetINI("S", "K", "user", VN5::UserLevel);
    EXPECT_EQ(VN5::VN5GetINI("S", "K"), "project");
}

TEST_F(LayeredSettings, GetFromIniWritesAMissingDefaultAtItsLevel) {
    // The key is in none of the files, so the default is returned and also stored. On the last
    // call the stored 10 is found and the new default 99 is ignored.
    EXPECT_EQ(vn::settings::GetFromINI("S", "K", VN5::SystemLevel, "10"), "10");
    EXPECT_EQ(In(system, "K"), "10");
    EXPECT_EQ(In(user, "K"), "<none>");
    EXPECT_EQ(vn::settings::GetFromINI("S", "K", VN5::SystemLevel, "99"), "10");
}

TEST_F(LayeredSettings, PlainPrimitives) {
    std::string file; // empty: the default settings file, whose path the caller receives
    INIutils::WriteINI("OPTION", "txtDefaultProg", "gedit", file);
    EXPECT_EQ(file, system);
    // The option is found although its case differs from the one it was written with.
    EXPECT_EQ(INIutils::GetOption("TXTDEFAULTPROG"), "gedit");
    std::string longValue(3000, 'x');
    // The length of 5 keeps the null and the four letters after it in the string. Reading returns
    // just 2047 of the 3000 characters, so longer values are cut without an error.
    INIutils::WriteINIValue("S", "Long", longValue + std::string("\0tail", 5), system);
    EXPECT_EQ(INIutils::ReadINIValue("S", "Long", system), std::string(2047, 'x'));
    EXPECT_EQ(INIutils::ReadINI("S", "K", tmp.root() + "/none.ini"), "");

    // Clears the paths set by the fixture; with no files known, reads return an empty text instead
    // of failing.
    vn::ResetAppState(); // before the settings are loaded
    EXPECT_EQ(VN5::VN5GetINI("OPTION", "txtDefaultProg"), "");
    std::string none;
    EXPECT_EQ(INIutils::ReadINI("OPTION", "txtDefaultProg", none), "");
    // A missing folder makes the write return 0 without throwing. The single log entry also shows
    // that the calls above logged nothing.
    EXPECT_EQ(INIutils::WriteINI("S", "K", "v", tmp.root() + "/nofolder/x.ini"), 0);
    ASSERT_EQ(log.entries.size(), 1u); // the failed write is noted
    EXPECT_NE(log.entries[0].text.find("nofolder/x.ini"), std::string::npos);
}

TEST_F(LayeredSettings, DriveLetterPathsFallBackToTheSamePathWithoutTheDrive) {
    std::string lib = tmp.write("Data/lib.LIB", "library");
    // Puts a drive in front of a path that exists without it. The value is read back without the
    // drive only because that file is there; the MISSING entry has no such file and keeps its
    // drive.
    std::string windowsPath = "C:" + lib; // C:/tmp/.../Data/lib.LIB
    Files("[FOLDERS]\nMASTERLIB=" + windowsPath + "\nMISSING=C:\\nowhere\\x.LIB\n", "", "");
    EXPECT_EQ(VN5::VN5GetINI("FOLDERS", "MASTERLIB"), lib);
    EXPECT_EQ(VN5::VN5GetINI("FOLDERS", "MISSING"), "C:\\nowhere\\x.LIB"); // stays as read
}

TEST_F(LayeredSettings, DriveRewriteDropsDriveLettersAndLogsThem) {
    // This file is not the user file set by the fixture; its path is given by the inifile entry of
    // the system file, and it is rewritten as well.
    std::string userIni = tmp.write("config/varnel/me.ini", "[FOLDERS]\nMYDATA=d:\\Survey\\\n");
    tmp.write("config/varnel/varnel.ini",
              "[USER]\ninifile=" + userIni + "\n[FOLDERS]\nMASTERLIB=C:\\Data\\lib.LIB\nLIST=50,100\n");
    std::string project = tmp.write("work/varnel.ini", "[FOLDERS]\nMASTERLIB=C:\\Data\\p.LIB\n");
    vn::profile::ForgetCachedFiles();
    vn::settings::ModifyIniFilepaths();
    EXPECT_EQ(vn::profile::GetString(system, "FOLDERS", "MASTERLIB"), "\\Data\\lib.LIB");
    // A value that is no drive path passes through unchanged, commas included.
    EXPECT_EQ(vn::profile::GetString(system, "FOLDERS", "LIST"), "50,100");
    EXPECT_EQ(vn::profile::GetString(userIni, "FOLDERS", "MYDATA"), "\\Survey\\");
    EXPECT_EQ(vn::profile::GetString(project, "FOLDERS", "MASTERLIB"), "C:\\Data\\p.LIB"); // not rewritten
    // One entry for each rewritten value, with the old and the new text.
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_NE(log.entries[0].text.find("MASTERLIB: C:\\Data\\lib.LIB -> \\Data\\lib.LIB"), std::string::npos);
    // The values no longer start with a drive, so a second run changes nothing and adds no
    // entries.
    vn::settings::ModifyIniFilepaths(); // nothing left to change
    EXPECT_EQ(log.entries.size(), 2u);
}

} // namespace
