/*
 * Tests small shared helpers: looking up codes in a combo list, growing item lists, changing file
 * extensions, choosing a text viewer and naming the user. Failures show up in different ways, as
 * an empty result, a raised error or a message box, and the tests fix which one applies. Error
 * state is global, so tests that provoke an error clear it before they end. The viewer tests use
 * real files in a temporary folder, because the choice depends on what exists on disk.
 */
#include "core/SharedUtils.h"
#include "core/AppGlobals.h"
#include "core/SettingsStore.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempAppFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(GridComboValue, CodeBeforeTheShownText) {
    // Each entry is a code between # and the semicolon, then the shown text up to the bar. The
    // search ignores case, and a text not in the list gives an empty code.
    const char* list = "#0;None|#1;Curve|#2;Gap|#3;Disc Curve|#4;Disc St|";
    struct Case {
        const char* text;
        const char* code;
    } cases[] = {{"Curve", "1"}, {"curve", "1"}, {"Gap", "2"}, {"Disc St", "4"}, {"Nothing", ""}, {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(VN5::GetGridComboValue(list, c.text), c.code) << c.text;
    EXPECT_EQ(VN5::GetGridComboValue("#12;Wide|", "wide"), "12");
}

TEST(GridComboValue, TextFoundInsideACodeFailsWithItsNumber) {
    vn::test::RecordingProgramLog log;
    try {
        // The text "1" is met inside the code of the second entry, not as a shown text. That
        // raises error 1440 instead of returning a wrong code.
        VN5::GetGridComboValue("#0;None|#1;Curve|", "1");
        FAIL() << "no error";
    } catch (const vn::VnError& e) {
        EXPECT_EQ(e.number(), 1440);
    }
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].text, "GetGridComboValue");
    // The error record outlives the exception, so it is reset here to keep it from reaching later
    // tests.
    vn::Err().Clear();
}

TEST(ItemLists, GrowByHundredAndInsert) {
    // The new item goes to the index given by count, which then rises by one. At count 100 the
    // list grows from 101 to 201 although index 100 still fits; an empty list grows to 100.
    std::vector<int> list(101); // upper bound 100
    long count = 100;
    VN5::AddToArray(list, count, 7);
    EXPECT_EQ(list.size(), 201u);
    EXPECT_EQ(list[100], 7);
    EXPECT_EQ(count, 101);

    std::vector<int> empty;
    long n = 0;
    VN5::AddToArray(empty, n, 1);
    EXPECT_EQ(empty.size(), 100u);
    EXPECT_EQ(n, 1);

    std::vector<std::string> items{"a", "c"};
    VN5::InsertInArray(items, 1, std::string("b"));
    // An index equal to the current size appends; one beyond it, such as 9 for four items, raises
    // an error.
    VN5::InsertInArray(items, 3, std::string("d"));
    EXPECT_EQ(items, (std::vector<std::string>{"a", "b", "c", "d"}));
    vn::test::RecordingProgramLog log;
    EXPECT_THROW(VN5::InsertInArray(items, 9, std::string("x")), vn::VnError);
    vn::Err().Clear();
}

TEST(ChangeExtension, LastDotAnywhere) {
    // The text is cut at its last dot even when that dot is in a folder name, so the first row
    // loses its file name. Without a dot nothing is added, and an empty extension removes the dot
    // as well.
    struct Case {
        const char* path;
        const char* ext;
        const char* result;
    } cases[] = {
        {"C:\\a.b\\file", "TXT", "C:\\a.TXT"},
        {"C:\\dir\\job", "TXT", "C:\\dir\\job"},
        {"C:\\dir\\job.raw", "", "C:\\dir\\job"},
        {"/d/job.raw", "BAK", "/d/job.BAK"},
    };
    for (const Case& c : cases) EXPECT_EQ(INIutils::ChangeExtension(c.path, c.ext), c.result) << c.path;
    EXPECT_EQ(INIutils::TrimAtNull(std::string("abc\0def", 7)), "abc");
    EXPECT_EQ(INIutils::TrimAtNull("abc"), "abc");
}

TEST(TextViewer, MissingViewerFallsBackToTheDesktopOpener) {
    vn::test::TempAppFolder tmp;
    std::string doc = tmp.write("report.txt", "text");
    vn::Core().strDefaultIni = tmp.write("varnel.ini", "[OPTION]\ntxtDefaultProg=C:\\Tools\\missing.exe\n");
    EXPECT_EQ(VN5::TextViewerCommand(doc), (std::vector<std::string>{"xdg-open", doc}));
    std::string viewer = tmp.write("bin/viewer", "#!/bin/sh\n");
    // The option is saved to the default file set above, and the next call reads it from there. As
    // this viewer exists, it replaces the desktop opener.
    INIutils::SaveOption("txtDefaultProg", viewer);
    EXPECT_EQ(VN5::TextViewerCommand(doc), (std::vector<std::string>{viewer, doc}));
    // A document without content gives an empty command, so callers must check for that before
    // starting anything.
    EXPECT_TRUE(VN5::TextViewerCommand(tmp.write("empty.txt", "")).empty());
}

// A viewer that cannot be started is told as a plain message naming the file,
// never as a program error: the file is there.
TEST(TextViewer, AViewerThatCannotStartIsToldWithTheFile) {
    vn::test::TempAppFolder tmp;
    vn::test::RecordingMessageRoutine messages;
    std::string doc = tmp.write("report.txt", "text");
    // The file exists, so it is chosen as the viewer and the failure comes only when it is
    // started. A missing one would have been replaced by the desktop opener.
    std::string viewer = tmp.write("bin/viewer", "not a program"); // not executable
    vn::Core().strDefaultIni = tmp.write("varnel.ini", "[OPTION]\ntxtDefaultProg=" + viewer + "\n");
    EXPECT_NO_THROW(VN5::myNotepad(doc));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].prompt.find(doc), std::string::npos) << messages.messages[0].prompt;
    EXPECT_NE(messages.messages[0].prompt.find(viewer), std::string::npos) << messages.messages[0].prompt;
    EXPECT_EQ(messages.messages[0].title, vn::kProgramTitle);
}

TEST(UserId, NamesTheUser) {
    // The name depends on the machine running the test, so only its presence can be checked.
    EXPECT_FALSE(VN5::userID().empty());
}

} // namespace
