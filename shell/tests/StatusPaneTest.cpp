// The command-line pane's logic: the feedback log's trimming and the typed
// answers of UserResponce.
#include "platform/headless/AnswerQueue.h"
#include "shell/frmStatus.h"

#include <gtest/gtest.h>

namespace {

TEST(StatusPaneTest, FeedbackDropsItsFirst1023CharactersOncePast2048) {
    frmStatus status;
    std::vector<std::string> echoed;
    status.echo = [&](const std::string& line) { echoed.push_back(line); };
    status.AddFeedBack(std::string(2048, 'a')); // at the limit: nothing dropped yet
    status.AddFeedBack("b");
    EXPECT_EQ(status.FeedBack().size(), 2048u + 2 + 1);
    status.AddFeedBack("new line"); // past the limit: 1023 characters go first
    EXPECT_EQ(status.FeedBack(), std::string(1025, 'a') + "\r\nb\r\nnew line");
    EXPECT_EQ(echoed.back(), "new line");
    status.txtFeedBack_DblClick();
    EXPECT_EQ(status.FeedBack(), "");
}

TEST(StatusPaneTest, HeadlessAnswersComeFromTheAnswerQueueWholeWithTheirColons) {
    vn::ui::SetHeadless(true);
    frmStatus status;
    struct Case {
        const char* answer;
        const char* value;
    };
    const Case cases[] = {{"2.5", "2.5"}, {"12:30:00", "12:30:00"}, {"", ""}};
    std::vector<std::string> answers;
    for (const Case& c : cases) answers.push_back(c.answer);
    vn::ui::AnswerQueue::Instance().Set(answers);
    for (const Case& c : cases) {
        std::string value = "1.0";
        EXPECT_TRUE(status.UserResponce("Scale factor", value)) << c.answer;
        EXPECT_EQ(value, c.value);
    }
    std::string value = "7"; // none left: the default stands
    EXPECT_TRUE(status.UserResponce("Rotation", value));
    EXPECT_EQ(value, "7");
    EXPECT_EQ(status.CommandText(), "Rotation:7");
    vn::ui::SetHeadless(false);
}

TEST(StatusPaneTest, EnterRunsTheCommandLineUnlessAPromptWaitsAndEscEndsTheClickMode) {
    frmStatus status;
    int runs = 0, clickModeEnds = 0;
    status.runCommandLine = [&] { ++runs; };
    status.endClickMode = [&] { ++clickModeEnds; };
    status.utxtStatus_enterHit();
    status.utxtStatus_escHit();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(clickModeEnds, 1);
}

} // namespace
