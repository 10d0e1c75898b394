/*
 * Follows errors through nested Guarded calls up to a GuardedEvent, and checks how message boxes
 * are answered without a user. Each Guarded level logs its name with the number it caught, then
 * raises its own number and keeps the first description. The recording fakes collect log lines,
 * error boxes and messages. vn::Err() is shared between tests, so an error caught by a test itself
 * can stay pending until it is cleared.
 */
#include "core/VnError.h"
#include "core/Messages.h"
#include "testsupport/RecordingFakes.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

int Inner() {
    // The lambda names int as its return type because its body only throws; a deduced void could
    // not supply the result.
    return vn::Guarded("Inner", 1001, []() -> int { throw std::out_of_range("index 7"); });
}

int Outer() {
    return vn::Guarded("Outer", 1002, [] { return Inner() + 1; });
}

TEST(ErrorConvention, ChainLogsInnermostFirstAndRaisesOwnNumbers) {
    vn::test::RecordingProgramLog log;
    try {
        Outer();
        FAIL() << "no error";
    } catch (const vn::VnError& e) {
        EXPECT_EQ(e.number(), 1002);
        EXPECT_EQ(e.description(), "index 7");
        EXPECT_EQ(e.source(), "Outer");
    }
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].text, "Inner");
    EXPECT_EQ(log.entries[0].errorNumber, 9); // subscript out of range
    EXPECT_EQ(log.entries[1].text, "Outer");
    // Inner turned the 9 into its own 1001, and that is what Outer caught. Outer's 1002 is logged
    // only if a further level catches it.
    EXPECT_EQ(log.entries[1].errorNumber, 1001);
    vn::Err().Clear();
}

TEST(ErrorConvention, EventHandlerShowsErrorBoxAndGoesOn) {
    vn::test::RecordingProgramLog log;
    bool ok = vn::GuardedEvent("cmdOK_Click", [] { Outer(); });
    EXPECT_FALSE(ok);
    ASSERT_EQ(log.entries.size(), 3u);
    EXPECT_EQ(log.entries[2].text, "cmdOK_Click");
    EXPECT_EQ(log.entries[2].errorNumber, 1002);
    ASSERT_EQ(log.errorBoxes.size(), 1u);
    // The handler ends the chain: it logs the 1002, shows one box, clears the pending error and
    // returns false.
    EXPECT_EQ(vn::Err().Number, 0);
    EXPECT_TRUE(vn::GuardedEvent("fine", [] {}));
}

// A refusal of the user's input is told once, passes procedures untouched (its
// own number, nothing logged) and ends an event handler without the error box.
TEST(ErrorConvention, ARefusalIsToldOnceAndIsNoProgramError) {
    vn::test::RecordingProgramLog log;
    vn::test::RecordingMessageRoutine messages;
    vn::Err().Clear(); // an earlier test's caught error may still be pending
    const auto refuse = [] {
        return vn::Guarded("Outer", 1002, [] {
            return vn::Guarded("Inner", 1001,
                               []() -> int { vn::RefuseInput("a.stn, line 3: expected a number"); });
        });
    };
    try {
        refuse();
        FAIL() << "not refused";
    } catch (const vn::CommandRefused& e) {
        EXPECT_EQ(e.number(), vn::kInputRefused);
        EXPECT_EQ(e.description(), "a.stn, line 3: expected a number");
    }
    // Counted before the second refuse() below, which tells the user again.
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].prompt, "a.stn, line 3: expected a number");
    EXPECT_EQ(messages.messages[0].buttons, vb::OKOnly + vb::Exclamation);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_FALSE(vn::GuardedEvent("cmdOK_Click", [&] { refuse(); }));
    EXPECT_TRUE(log.errorBoxes.empty());
    EXPECT_EQ(vn::Err().Number, 0);
}

TEST(ErrorConvention, DebugFlagLetsTheOriginalThrough) {
    vn::test::RecordingProgramLog log;
    // The flag outlives the test, so it must be switched off again or later tests would see raw
    // exceptions and no log.
    vn::SetDebugFlag(true);
    EXPECT_THROW(Outer(), std::out_of_range);
    vn::SetDebugFlag(false);
    EXPECT_TRUE(log.entries.empty());
}

TEST(ErrorConvention, RaiseWithOnlyANumberGetsADescription) {
    try {
        vn::Raise(11);
    } catch (const vn::VnError& e) {
        EXPECT_EQ(e.description(), "Division by zero");
    }
}

TEST(MessageRoutine, DefaultAnswersAndRecording) {
    EXPECT_EQ(vn::DefaultAnswer(vb::OKOnly), vb::OK);
    EXPECT_EQ(vn::DefaultAnswer(vb::YesNoCancel + vb::Question), vb::Yes);
    EXPECT_EQ(vn::DefaultAnswer(vb::YesNo + vb::DefaultButton2), vb::No);
    // RetryCancel has no third button, so the answer falls back to the first one.
    EXPECT_EQ(vn::DefaultAnswer(vb::RetryCancel + vb::DefaultButton3), vb::Retry);
    EXPECT_TRUE(vn::IsAnswerOf(vb::YesNo, vb::No));
    EXPECT_FALSE(vn::IsAnswerOf(vb::YesNo, vb::Cancel));

    vn::test::RecordingMessageRoutine messages;
    // The single queued answer serves the first message; the second finds none left and gets the
    // default, OK.
    messages.answers = {vb::No};
    EXPECT_EQ(VN5::ShowMessage("Save?", vb::YesNo), vb::No);
    EXPECT_EQ(VN5::ShowMessage("Done"), vb::OK);
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].title, "Orlith Varnel");
}

} // namespace
