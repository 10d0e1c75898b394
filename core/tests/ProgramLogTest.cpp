/*
 * Checks what the program log writes to its file, what it shows in message boxes and where trace
 * texts go. WriteLog and ShowErrorBox act on two pieces of shared state, the installed log and the
 * pending error, so the same call gives a plain line or an error entry depending on what was set
 * before it. The fixture resets both around its tests, and the cases outside it set up and take
 * down what they need themselves.
 */
#include "core/ProgramLog.h"
#include "platform/profile/FileContents.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempAppFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

namespace {

// "<dd/mm/yyyy hh:mm:ss><rest>": true when the text is a date and time followed by rest.
bool StampedWith(const std::string& text, const std::string& rest) {
    const std::string shape = "00/00/0000 00:00:00";
    // The length is checked first, so that the loop below stays within the text.
    if (text.size() != shape.size() + rest.size() || !text.ends_with(rest)) return false;
    // A 0 in the shape stands for any digit; the slashes, colons and space must match as they are.
    // The values are not checked, so 99/99/9999 would pass.
    for (std::size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == '0' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i])
            return false;
    return true;
}

struct ProgramLogFile : ::testing::Test {
    vn::test::TempAppFolder tmp;
    vn::test::RecordingMessageRoutine messages;
    // Declared after the folder and the message recorder, and so made after them: the log's path
    // lies in that temporary folder.
    INIutils::ProgramLogFile& log = InstallCleanLog();
    // Other tests of the same binary may leave an error pending or a log installed:
    // every test starts from none.
    static INIutils::ProgramLogFile& InstallCleanLog() {
        vn::Err().Clear();
        vn::SetProgramLog(nullptr);
        return INIutils::InstallProgramLog();
    }
    // Runs before the members are destroyed, so no log stays installed for a folder that is about
    // to go.
    void TearDown() override {
        vn::SetProgramLog(nullptr);
        vn::Err().Clear();
    }
    std::vector<std::string> Lines() {
        return vn::files::SplitLines(vn::test::TempAppFolder::read(log.Path()));
    }
};

TEST_F(ProgramLogFile, ResetStartsAFreshLogWithOneLine) {
    EXPECT_EQ(log.Path(), tmp.appFolder() + "/VN51.LOG");
    INIutils::WriteLog("left from an earlier run");
    // A variable and not a literal, because WriteLog replaces the word RESET with the line it
    // wrote.
    std::string text = "RESET";
    INIutils::WriteLog(text);
    ASSERT_TRUE(text.starts_with("Log File Started at "));
    // The fixed words before the date are 20 characters long.
    EXPECT_TRUE(StampedWith(text.substr(20), ""));
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(StampedWith(lines[0], ":" + text)) << lines[0];
    EXPECT_TRUE(vn::test::TempAppFolder::read(log.Path()).ends_with("\r\n"));
}

TEST_F(ProgramLogFile, ErrorEntriesWithOneHeaderPerRun) {
    std::string reset = "RESET";
    INIutils::WriteLog(reset);
    vn::Err() = {1448, "File not found", "VN5GetINI"};
    INIutils::WriteLog("VN5GetINI");
    vn::Err() = {967, "File not found", "LoadSettings"};
    INIutils::WriteLog("importing"); // a plain text while an error is pending is an error entry
    vn::Err().Clear();
    INIutils::WriteLog("plain again");
    auto lines = Lines();
    // One start line, five header lines, two lines for each of the two errors and one plain line
    // make 11. The second error adds no header.
    ASSERT_EQ(lines.size(), 11u);
    std::vector<std::string> header(lines.begin() + 1, lines.begin() + 6);
    EXPECT_EQ(header, (std::vector<std::string>{"", "", "", "ERROR", ""}));
    EXPECT_EQ(lines[6], "VN5GetINI");
    EXPECT_TRUE(StampedWith(lines[7], ":1448 File not found VN5GetINI")) << lines[7];
    EXPECT_EQ(lines[8], "importing");
    EXPECT_TRUE(StampedWith(lines[9], ":967 File not found LoadSettings"));
    EXPECT_TRUE(StampedWith(lines[10], ":plain again"));
}

TEST_F(ProgramLogFile, ErrorBoxNamesThePendingErrorAndTheLog) {
    vn::Err() = {53, "File not found", "OpenVN5"};
    INIutils::ShowErrorBox("");
    ASSERT_EQ(messages.messages.size(), 1u);
    const auto& box = messages.messages[0];
    EXPECT_EQ(box.title, "Varnel Error");
    EXPECT_EQ(box.buttons, vb::Critical + vb::OKOnly);
    // Searching backwards from position 0 can match only at the start, so this tests how the
    // prompt begins and leaves its ending open.
    EXPECT_EQ(
        box.prompt.rfind("Varnel encountered an error\nFile not found\n\nA log file has been created at " +
                             log.Path() + "\n",
                         0),
        0u)
        << box.prompt;
    // The caller's text takes the place of both the opening sentence and the error's description,
    // though the error is still pending.
    INIutils::ShowErrorBox("Import failed");
    EXPECT_EQ(messages.messages[1].prompt.rfind("Import failed\nA log file", 0), 0u);
}

TEST_F(ProgramLogFile, AnEntryThatCannotBeWrittenLaterIsDroppedWithAMessage) {
    std::string reset = "RESET";
    INIutils::WriteLog(reset);
    // The log has already been opened once, so this failure is reported; one at the first opening
    // is not.
    std::filesystem::remove_all(tmp.appFolder());
    INIutils::WriteLog("lost");
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].prompt.rfind("Error Opening " + log.Path() + "\n", 0), 0u);
}

TEST(ProgramLogOff, ALogThatCannotOpenAtFirstStaysOffSilently) {
    vn::test::RecordingMessageRoutine messages;
    INIutils::ProgramLogFile log("/nonexistent-folder/VN51.LOG");
    vn::SetProgramLog(&log);
    std::string text = "RESET";
    INIutils::WriteLog(text);
    INIutils::WriteLog("more");
    // The log is a local object installed by its address, so it is taken out before it goes out of
    // scope.
    vn::SetProgramLog(nullptr);
    // The unchanged word shows that no start line was made.
    EXPECT_EQ(text, "RESET");
    EXPECT_TRUE(messages.messages.empty());
}

TEST(Trace, SentOnlyToAWindow) {
    std::vector<std::string> got;
    INIutils::SetTraceSink([&](const std::string& t) { got.push_back(t); });
    // Window 0 means there is none, and the text is dropped before it reaches the sink.
    INIutils::SendTrace("Sorting 1/2", 0);
    INIutils::SendTrace("Sorting 2/2", 77);
    // The sink holds a reference to the local list and must not outlive it.
    INIutils::SetTraceSink(nullptr);
    EXPECT_EQ(got, std::vector<std::string>{"Sorting 2/2"});
}

} // namespace
