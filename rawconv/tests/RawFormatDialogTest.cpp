// The format chooser: its list, the remembered choice and how the user is asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <strings.h>

#include "RawconvFixtures.h"
#include "rawconv/RawFormatDialog.h"

namespace rawconv {
namespace {

using test::RecordedMessages;
using test::ScratchFolder;

// Checks the format list, the mapping of names to codes, and how ChooseRawFormat combines the
// remembered file with the user's answer. Each test that touches the file has its own
// ScratchFolder, whose ChoiceFile is the one ChooseRawFormat reads and writes. RecordedMessages
// plays the user: its pick and tick are set before the call, and it records what the chooser was
// shown. Without it there is nobody to ask.
TEST(RawFormatDialog, ListsTheFormatsSortedWithNothingSelected) {
    ScratchFolder folder;
    RawFormatDialog dialog(folder.ChoiceFile());
    dialog.OnInitDialog();
    const auto& names = dialog.Names();
    EXPECT_EQ(names.size(), 22u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }));
    EXPECT_EQ(dialog.Selection(), -1);
    EXPECT_FALSE(dialog.CanConfirm());
    EXPECT_FALSE(dialog.OnOK()); // OK does nothing while nothing is selected
    EXPECT_EQ(dialog.GetState(), RawFormatDialog::State::open);
    EXPECT_FALSE(test::Exists(folder.ChoiceFile()));
}

// Case and spaces count here, so "leica" gives -1 although the dialog preselects Leica for it. Two
// names may share a code, as the pair with 11 does.
TEST(RawFormatDialog, MapsNamesToCodesExactly) {
    EXPECT_EQ(RawFormatCodeOfName("Geodimeter"), 0);
    EXPECT_EQ(RawFormatCodeOfName("Leica(ACAD)"), 11);
    EXPECT_EQ(RawFormatCodeOfName("Leica(Brastow)"), 11);
    EXPECT_EQ(RawFormatCodeOfName("Leica (Umbry)"), 64);
    EXPECT_EQ(RawFormatCodeOfName("Trellin (5600)"), 46);
    EXPECT_EQ(RawFormatCodeOfName("leica"), -1);
    EXPECT_EQ(RawFormatCodeOfName("SDR33"), -1);
}

TEST(ChooseRawFormat, RemembersATickedChoiceAndSkipsTheDialogNextTime) {
    ScratchFolder folder;
    RecordedMessages user;
    user.pick = "Leica (Umbry)";
    user.tickDoNotAsk = true;
    EXPECT_EQ(ChooseRawFormat(), 64);
    EXPECT_EQ(user.preselected, -1);
    EXPECT_EQ(test::ReadBytes(folder.ChoiceFile()), "Leica (Umbry)\r\nDontShow\r\n");

    // Leica would give 8 if the user were asked, so 64 can only come from the file.
    user.pick = "Leica";
    EXPECT_EQ(ChooseRawFormat(), 64);
    EXPECT_EQ(user.chooserCalls, 1); // not asked the second time
    EXPECT_EQ(test::ReadBytes(folder.ChoiceFile()), "Leica (Umbry)\r\nDontShow\r\n");
}

struct RememberedCase {
    const char* what;
    std::string file; // TMMode.txt as found; empty: none
    const char* pick; // the user's answer; "" cancels
    int expectedCode;
    const char* preselected; // the name the list showed selected; "" none
    bool boxTicked;          // the check box as shown
    std::string fileAfter;
};

// The name is matched without regard to case, but DontShow must match exactly: "dontshow" leaves
// the box clear and is gone after the choice. DontShow skips the question only beside a known
// name, so SDR33 still asks, with the box ticked.
TEST(ChooseRawFormat, AsksWithTheRememberedChoicePreselected) {
    const RememberedCase cases[] = {
        {"lowercase name preselects", "leica\r\n", "Leica", 8, "Leica", false, "Leica\r\n"},
        {"cancel leaves the file", "Husky\r\n", "", -1, "Husky", false, "Husky\r\n"},
        {"other case of DontShow asks", "NSS\r\ndontshow\r\n", "NSS", 3, "NSS", false, "NSS\r\n"},
        {"DontShow with an unknown name asks", "SDR33\r\nDontShow\r\n", "SDR22", 7, "", true,
         "SDR22\r\nDontShow\r\n"},
        {"no file", "", "Geodimeter", 0, "", false, "Geodimeter\r\n"},
    };
    for (const RememberedCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        // The case without a file must leave it absent, not write an empty one.
        if (!c.file.empty()) folder.Write("config/varnel/TMMode.txt", c.file);
        RecordedMessages user;
        user.pick = c.pick;
        user.tickDoNotAsk = c.boxTicked; // the user leaves the box as it was shown
        // This second dialog reads the file before ChooseRawFormat rewrites it, giving the
        // selection to compare with what the user was shown.
        RawFormatDialog shown(folder.ChoiceFile());
        shown.OnInitDialog();
        EXPECT_EQ(shown.DoNotAsk(), c.boxTicked);
        // A selection of -1 must not reach the index, where the cast would make it huge.
        EXPECT_EQ(shown.Selection() < 0 ? "" : shown.Names()[static_cast<std::size_t>(shown.Selection())],
                  std::string(c.preselected));

        EXPECT_EQ(ChooseRawFormat(), c.expectedCode);
        EXPECT_EQ(user.chooserCalls, 1);
        EXPECT_EQ(user.preselected, shown.Selection());
        EXPECT_EQ(test::ReadBytes(folder.ChoiceFile()), c.fileAfter);
    }
}

TEST(ChooseRawFormat, CancelsWithNobodyToAsk) {
    ScratchFolder folder;
    // Capturing starts before the call, since the prompt goes to stderr when no RecordedMessages
    // exists.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ChooseRawFormat(), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Please select Data Format"), std::string::npos);
    EXPECT_FALSE(test::Exists(folder.ChoiceFile()));
}

TEST(ChooseRawFormat, UsesTheChoiceWhenItCannotBeRemembered) {
    ScratchFolder folder;
    // A plain file named varnel blocks the folder that TMMode.txt needs, so saving fails while the
    // code is still returned.
    folder.Write("config/varnel", "a file where the folder should be");
    RecordedMessages user;
    user.pick = "Eclipse";
    EXPECT_EQ(ChooseRawFormat(), 6);
}

} // namespace
} // namespace rawconv
