/*
 * Exercises the registry store and the settings functions on top of it against a real file in a
 * temporary folder. The tests write through one call and read through another, and since each
 * operation parses the file again, every value read back has passed through the file's text form.
 * Where a message matters, a recording object collects it, so that both its wording and the number
 * of messages can be checked.
 */
#include "platform/registry/Registry.h"
#include "platform/registry/RegistrySettings.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempAppFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>

using namespace INIutils;
using vn::HKEY_CURRENT_USER;

namespace {

// Every test gets its own configuration folder.
class RegistryTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture object for each test, so keys made in one test do
    // not reach the next.
    vn::test::TempAppFolder config; // points XDG_CONFIG_HOME at a new folder
};

TEST_F(RegistryTest, LivesInTheUsersApplicationFolder) {
    EXPECT_EQ(vn::RegistryFile(), config.appFolder() + "/registry.ini");
}

// A value set to what it already is leaves the file alone (start-up sets many).
TEST_F(RegistryTest, AnUnchangedValueDoesNotRewriteTheFile) {
    ASSERT_EQ(SetRegistryApp("varnel5", true), 0);
    SetAppRegValue("userini", "/home/u/varnel.ini", true);
    const auto written = std::filesystem::last_write_time(vn::RegistryFile());
    // The inode is compared as well as the time, because a rewrite within one clock tick could
    // leave the time the same.
    const auto inode = [] {
        struct stat st {};
        ::stat(vn::RegistryFile().c_str(), &st);
        return st.st_ino;
    };
    const auto before = inode();
    SetAppRegValue("userini", "/home/u/varnel.ini", true);
    EXPECT_EQ(inode(), before) << "replacing the file would give it a new inode";
    EXPECT_EQ(std::filesystem::last_write_time(vn::RegistryFile()), written);
    SetAppRegValue("userini", "/home/u/other.ini", true);
    // A real change replaces the file with a new one, so here the inode has to differ.
    EXPECT_NE(inode(), before);
    EXPECT_EQ(GetAppRegValue("userini"), "/home/u/other.ini");
}

TEST_F(RegistryTest, ProgramKeyValuesRoundTripThroughTheFile) {
    EXPECT_EQ(SetRegistryApp("varnel5", true), 0);
    // Keys are found without regard to case, in every component of the path.
    EXPECT_TRUE(vn::Registry::KeyExists(HKEY_CURRENT_USER, "software\\BRANTMOOR\\Varnel5"));
    SetAppRegValue("userini", "/home/u/varnel.ini", true);
    // Covers each escape of the file format: "=" in the name, and CR, LF and a backslash in the
    // text. The "=" in the text needs none.
    SetAppRegValue("odd=name", "two\r\nlines \\ and = sign", true);
    EXPECT_EQ(GetAppRegValue("USERINI"), "/home/u/varnel.ini");
    EXPECT_EQ(GetAppRegValue("odd=name"), "two\r\nlines \\ and = sign");
    EXPECT_EQ(GetAppRegValue("missing"), "");

    EXPECT_EQ(DeleteAppRegValue("userini"), "0");
    EXPECT_EQ(GetAppRegValue("userini"), "");
    EXPECT_EQ(DeleteAppRegValue("userini"), "0") << "a missing value is no failure";

    // Selecting another program creates its key, which starts without values; the earlier key
    // keeps its own.
    SetRegistryApp("debugger", false);
    EXPECT_EQ(GetAppRegValue("odd=name"), "") << "the selection changes the key";
}

TEST_F(RegistryTest, WritesGoOnlyIntoKeysThatExist) {
    vn::test::RecordingMessageRoutine messages;
    SetRegString(HKEY_CURRENT_USER, "v", "x", "Software\\Nowhere", false);
    // The failed write stays silent because showFailures is false; the next call fails in the same
    // way and shows its message.
    EXPECT_TRUE(messages.messages.empty());
    SetRegDWord(HKEY_CURRENT_USER, "v", 7, "Software\\Nowhere", true);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_THAT(messages.messages[0].prompt,
                ::testing::HasSubstr(".cRegistryFailed to Open Section: Software\\Nowhere"));
    EXPECT_EQ(messages.messages[0].title, "Orlith Varnel");
    // Neither failed write created the key as a side effect.
    EXPECT_FALSE(vn::Registry::KeyExists(HKEY_CURRENT_USER, "Software\\Nowhere"));
    EXPECT_EQ(DeleteRegValue(HKEY_CURRENT_USER, "v", "Software\\Nowhere"), 2);

    // Neither A nor B exists yet, so this creates the parents too.
    EXPECT_EQ(CreateRegKey(HKEY_CURRENT_USER, "Leaf", "Software\\A\\B"), 0);
    // Above 2147483647, the largest signed 32-bit number, so a signed conversion on the way to the
    // file or back would show.
    SetRegDWord(HKEY_CURRENT_USER, "n", 4000000000u, "Software\\A\\B\\Leaf", true);
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, "n", "Software\\A\\B\\Leaf"), "4000000000");
    EXPECT_EQ(
        std::get<std::uint32_t>(*vn::Registry::GetValue(HKEY_CURRENT_USER, "Software\\A\\B\\Leaf", "n")),
        4000000000u);
    // Still the one message from before: the write into an existing key showed none.
    EXPECT_EQ(messages.messages.size(), 1u);
}

TEST_F(RegistryTest, TextsTooLongForTheReadBufferReadEmpty) {
    CreateRegKey(HKEY_CURRENT_USER, "K", "Software");
    // The limit is 2048 including the closing NUL, so 2047 characters are the longest text that
    // reads back. The longer one is stored as well; only reading it gives empty text.
    SetRegString(HKEY_CURRENT_USER, "fits", std::string(2047, 'a'), "Software\\K", false);
    SetRegString(HKEY_CURRENT_USER, "long", std::string(2048, 'a'), "Software\\K", false);
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, "fits", "Software\\K").size(), 2047u);
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, "long", "Software\\K"), "");
}

TEST_F(RegistryTest, SubKeysAreListedAndDeletedOneLevelAtATime) {
    CreateRegKey(HKEY_CURRENT_USER, "beta", "Software\\P");
    // One call makes two levels, Alpha and Deep below it.
    CreateRegKey(HKEY_CURRENT_USER, "Alpha\\Deep", "Software\\P");
    // Sorted without regard to case, not by creation: beta was made first, and Deep is missing
    // because it lies a level lower.
    EXPECT_EQ(GetRegSubKeys(HKEY_CURRENT_USER, "Software\\P"), "Alpha,beta");
    EXPECT_EQ(GetRegSubKeys(HKEY_CURRENT_USER, "Software\\None"), "");

    EXPECT_NE(DeleteRegKey(HKEY_CURRENT_USER, "Alpha", "Software\\P"), 0) << "a key with sub-keys stays";
    // With Deep gone, Alpha has no sub-keys left and the same delete succeeds on the next line.
    EXPECT_EQ(DeleteRegKey(HKEY_CURRENT_USER, "Deep", "Software\\P\\Alpha"), 0);
    EXPECT_EQ(DeleteRegKey(HKEY_CURRENT_USER, "Alpha", "Software\\P"), 0);
    EXPECT_EQ(GetRegSubKeys(HKEY_CURRENT_USER, "Software\\P"), "beta");
}

TEST_F(RegistryTest, PlacesBarIsBackedUpAndRestored) {
    // The backups go into the program key, so it has to exist before SetPlacesBar.
    SetRegistryApp("varnel5", false);
    CreateRegKey(HKEY_CURRENT_USER, "PlacesBar",
                 "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\comdlg32");
    // Stands for the user's own place; Place3 gets none, which matters after the restore.
    SetRegString(HKEY_CURRENT_USER, "Place0", "U:\\Mine\\", kPlacesBarKey, false);

    // One case each: a drive path without its closing backslash, a bare drive, a name without a
    // drive, an empty place and a path that is already complete.
    std::array<std::string, 5> places{"C:\\Data", "D:\\", "MyComputer", "", "E:\\Jobs\\"};
    SetPlacesBar(places);
    EXPECT_EQ(places, (std::array<std::string, 5>{"C:\\Data\\", "D:\\", "MyComputer", "", "E:\\Jobs\\"}));
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, "Place0", kPlacesBarKey), "C:\\Data\\");
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, "Place2", kPlacesBarKey), "MyComputer");
    EXPECT_EQ(GetAppRegValue("Place0"), "U:\\Mine\\");

    // A second dialog without a restore in between: the backup is the user's place, not the first dialog's.
    std::array<std::string, 5> second{"F:\\Other", "", "", "", ""};
    SetPlacesBar(second);
    EXPECT_EQ(GetAppRegValue("Place0"), "U:\\Mine\\");

    RestorePlacesBar();
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, "Place0", kPlacesBarKey), "U:\\Mine\\");
    // Asks GetValue because GetRegString gives empty text both for an empty value and for a
    // missing one; the value has to be gone.
    EXPECT_FALSE(vn::Registry::GetValue(HKEY_CURRENT_USER, kPlacesBarKey, "Place3"));
    // Backups that remained would be put back by the next SetPlacesBar.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(GetAppRegValue("Place" + std::to_string(i)), "") << i;
    EXPECT_TRUE(vn::Registry::KeyExists(HKEY_CURRENT_USER, kPlacesBarKey));
}

} // namespace
