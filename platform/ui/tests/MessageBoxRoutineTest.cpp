/*
 * Checks how VN5::ShowMessage is answered once the message routine is installed: without a screen,
 * from the process-wide answer queue with an entry in the program log, and on screen, by a click
 * in a real QMessageBox. The headless switch, the queue and the installed routine are shared by
 * the whole process, so tests set them before asking, and put the switch and routine back
 * afterwards. The last tests cover the conversion between the program's byte strings and QString
 * that message texts and paths need.
 */
#include "platform/ui/MessageBoxRoutine.h"
#include "core/ProgramLog.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/profile/FileContents.h"
#include "platform/ui/Cp1252.h"
#include "testsupport/ModalAnswers.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempAppFolder.h"

#include <gtest/gtest.h>

#include "core/NumberLocale.h"
#include <QAbstractButton>

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

struct HeadlessMessages : ::testing::Test {
    void SetUp() override {
        vn::ui::SetHeadless(true);
        vn::ui::InstallMessageRoutine();
        // Answers left over from an earlier test would otherwise shift the ones set here.
        vn::ui::AnswerQueue::Instance().Clear();
    }
    void TearDown() override {
        // Left on, the switch would keep the later on-screen test from showing its box.
        vn::ui::SetHeadless(false);
        vn::ui::AnswerQueue::Instance().Clear();
        vn::SetMessageRoutine(nullptr);
    }
    vn::test::RecordingProgramLog log;
};

TEST_F(HeadlessMessages, AnswersInOrderThenDefaultsWithLogLines) {
    // Answers are taken one per question and may be a caption in any case, as "yes" shows, or a
    // number: "2" gives Cancel.
    vn::ui::AnswerQueue::Instance().Set({"No", "2", "yes"});
    EXPECT_EQ(VN5::ShowMessage("Save changes?", vb::YesNoCancel), vb::No);
    EXPECT_EQ(VN5::ShowMessage("Go on?", vb::OKCancel), vb::Cancel);
    EXPECT_EQ(VN5::ShowMessage("Close S#1", vb::YesNo + vb::Question), vb::Yes);
    // Queue empty: the default button, second one here.
    EXPECT_EQ(VN5::ShowMessage("Delete?", vb::YesNo + vb::DefaultButton2, "Tool"), vb::No);

    // One entry per message. Fatal, because the lines below index into the entries.
    ASSERT_EQ(log.entries.size(), 4u);
    // With no title passed, the program's name stands in the brackets.
    EXPECT_EQ(log.entries[0].text, "Message [Orlith Varnel]: Save changes? -> No");
    EXPECT_EQ(log.entries[3].text, "Message [Tool]: Delete? -> No (default, no answers left)");
}

// A message with one button asks nothing: it takes no answer, and the
// question after it takes the first.
TEST_F(HeadlessMessages, AMessageThatAsksNothingTakesNoAnswer) {
    vn::ui::AnswerQueue::Instance().Set({"No"});
    // The int{} gives all three elements one type, which the deduced initialiser list requires.
    for (const int buttons : {int{vb::OKOnly}, vb::OKOnly + vb::Exclamation, vb::OKOnly + vb::Information})
        EXPECT_EQ(VN5::ShowMessage("Cannot start the viewer (the file is written)", buttons), vb::OK);
    // Three messages were shown and "No" is still queued for the real question.
    EXPECT_EQ(vn::ui::AnswerQueue::Instance().Remaining(), 1u);
    EXPECT_EQ(VN5::ShowMessage("Save changes?", vb::YesNo), vb::No);
    ASSERT_EQ(log.entries.size(), 4u);
    EXPECT_EQ(
        log.entries[0].text,
        "Message [Orlith Varnel]: Cannot start the viewer (the file is written) (shown; it asks nothing)");
}

TEST_F(HeadlessMessages, AnswerThatIsNoButtonOfTheSetTakesTheDefault) {
    vn::ui::AnswerQueue::Instance().Set({"Retry", "maybe"});
    EXPECT_EQ(VN5::ShowMessage("Save?", vb::YesNo), vb::Yes);
    EXPECT_EQ(VN5::ShowMessage("Save?", vb::YesNo + vb::DefaultButton2), vb::No);
    // Each refused answer costs two entries, so two questions give 4, and index 1 holds the
    // refusal of the first.
    ASSERT_EQ(log.entries.size(), 4u);
    EXPECT_EQ(log.entries[1].text, "Message answer \"Retry\" is not one of its buttons; Yes taken");
}

TEST_F(HeadlessMessages, LoadsTheAnswersFileWithAnyLineEnds) {
    auto path = std::filesystem::temp_directory_path() / "vn_answers_test.txt";
    // Binary mode keeps the line ends as written: CR LF, a lone CR, LF, and none after the last
    // line. The blank line counts as an empty answer, which makes five.
    std::ofstream(path, std::ios::binary) << "Yes\r\nNo\rC:\\data\\job.raw\n\nlast";
    std::string error;
    ASSERT_TRUE(vn::ui::AnswerQueue::Instance().Load(path.string(), error)) << error;
    // The file can go at once: Load has read it all, and Take works from memory.
    std::filesystem::remove(path);
    auto& q = vn::ui::AnswerQueue::Instance();
    EXPECT_EQ(q.Remaining(), 5u);
    EXPECT_EQ(q.Take("Input", "a", "d"), "Yes");
    EXPECT_EQ(q.Take("Input", "a", "d"), "No");
    // A file question draws from the same queue as the input questions, in the same order.
    EXPECT_EQ(q.Take("File", "a", "d"), "C:\\data\\job.raw");
    EXPECT_EQ(q.Take("Input", "a", "d"), "");
    EXPECT_EQ(q.Take("Input", "a", "d"), "last");
    EXPECT_FALSE(q.Load("/nonexistent/answers.txt", error));
    EXPECT_NE(error.find("/nonexistent/answers.txt"), std::string::npos);
}

TEST(HeadlessProgramLog, QuestionsReachTheLogFileAndALostLogDoesNotLoop) {
    vn::test::TempAppFolder tmp;
    INIutils::ProgramLogFile& log = INIutils::InstallProgramLog();
    vn::ui::SetHeadless(true);
    vn::ui::InstallMessageRoutine();
    vn::ui::AnswerQueue::Instance().Set({"no"});
    EXPECT_EQ(VN5::ShowMessage("Save changes?", vb::YesNo), vb::No);
    std::string text = vn::test::TempAppFolder::read(log.Path());
    // The log shows the answer as it was given, "no", although the call returns vb::No.
    EXPECT_TRUE(text.ends_with(":Message [Orlith Varnel]: Save changes? -> no\r\n")) << text;

    // The log's folder goes: the open-failure message is itself answered headless,
    // and its own log line is dropped instead of failing again without end.
    std::filesystem::remove_all(tmp.appFolder());
    INIutils::WriteLog("lost entry");
    EXPECT_FALSE(std::filesystem::exists(log.Path()));
    // There is no fixture here, so the shared settings are put back by hand.
    vn::ui::SetHeadless(false);
    vn::SetMessageRoutine(nullptr);
    vn::SetProgramLog(nullptr);
}

TEST(MessageBoxOnScreen, ReturnsTheClickedButton) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    vn::KeepNumbersInCForm(); // as the program does: numbers in the C form
    vn::ui::InstallMessageRoutine();
    // Watchdog and answer must both be in place before ShowMessage, which blocks until the box is
    // closed.
    vn::test::ModalWatchdog unanswered; // a box left open fails the test within seconds
    const vn::test::ModalAnswer no = vn::test::AnswerNext<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(box.text(), QString::fromUtf8("Copy \u20AC5 back?"));
        EXPECT_EQ(box.windowTitle(), "Orlith Varnel");
        box.button(QMessageBox::No)->click();
    });
    // The literal is split because a hex escape takes every hex digit that follows: "\x805" would
    // be one escape, not the euro byte and a 5.
    EXPECT_EQ(VN5::ShowMessage("Copy \x80"
                               "5 back?",
                               vb::YesNoCancel),
              vb::No);
    // Tells a clicked No from a No returned without any box.
    EXPECT_TRUE(no.Answered()) << "the message box was not shown";
    vn::SetMessageRoutine(nullptr);
}

TEST(Cp1252, RoundTripsEveryByte) {
    std::string all;
    // Zero is left out. In rising order no UTF-8 lead byte is followed by a continuation byte, so
    // the text cannot be taken for UTF-8 and each byte has to survive as a single one.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(vn::ui::FromQString(vn::ui::ToQString(all)), all);
    EXPECT_EQ(vn::ui::ToQString("\x93q\x94"), QString::fromUtf8("\u201Cq\u201D"));
    // A character outside Windows-1252 is lost: it turns into a question mark.
    EXPECT_EQ(vn::ui::FromQString(QString::fromUtf8("\u4E2D")), "?");
}

// A file name is the file system's UTF-8 inside program text: shown as its
// characters, and a path chosen in a dialog comes back in those bytes.
TEST(Cp1252, FileNamesShowAndComeBackAsTheFileSystemNamesThem) {
    // Split after \xBC, since the d would be read as another hex digit.
    const std::string path = "/jobs/Vermessung S\xC3\xBC"
                             "d/Punkte \xC3\xA9.csv";
    // Both encodings in one text: the pairs \xC3\xBC and \xC3\xA9 show as one letter each, while
    // the lone \xB3 is read as Windows-1252.
    EXPECT_EQ(vn::ui::ToQString("Saved " + path + ": 3 m\xB3"),
              QString::fromUtf8("Saved /jobs/Vermessung S\u00FCd/Punkte \u00E9.csv: 3 m\u00B3"));
    EXPECT_EQ(vn::ui::PathFromQString(QString::fromUtf8("/jobs/Vermessung S\u00FCd/Punkte \u00E9.csv")),
              path);
}

} // namespace
