// Interactive inputs: a click answers with its drawing point; Escape, the right
// button and the in-command keys end the input with their reasons; an end from
// outside returns; headless, inputs take the pick queue and never wait.
#include "platform/cadengine/ui/CadView.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/headless/PickQueue.h"
#include "testsupport/PickAnswers.h"
#include "testsupport/RecordingFakes.h"

#include <QTest>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace cadengine;

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(800, 600);
        view.SetDocument(&doc);
        ASSERT_TRUE(view.SetView({1000, 2000, 0}, 60.0)); // 0.1 m a pixel
    }
    // Answers the next pick with the action once it waits, inside its loop; a
    // pick left waiting fails the test naming its prompt and is ended.
    void AnswerPick(std::function<void()> action) { picks_.Then(std::move(action)); }

    Document doc;
    CadView view;

private:
    vn::test::PickAnswers picks_{view.Input()};
};

TEST_F(InputTest, ClickAnswersThePointWithTheDrawingPointUnderIt) {
    AnswerPick([&] {
        EXPECT_TRUE(view.Input().Waiting());
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(200, 150));
    });
    const InputResult r = view.Input().GetPoint("Pick a point");
    ASSERT_EQ(r.exit, InputExit::Picked);
    EXPECT_NEAR(r.point.x, 1000 - 200 * 0.1, 1e-9);
    EXPECT_NEAR(r.point.y, 2000 + 150 * 0.1, 1e-9);
    EXPECT_FALSE(view.Input().Waiting());
}

TEST_F(InputTest, DistanceIsMeasuredFromTheBase) {
    AnswerPick([&] { QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(430, 340)); });
    const InputResult r = view.Input().GetDistance({1000, 2000, 0}, "Distance");
    ASSERT_TRUE(r.Picked());
    EXPECT_NEAR(r.distance, 5.0, 1e-9); // 30 and 40 pixels
}

TEST_F(InputTest, KeysAndTheRightButtonEndTheInputWithTheirReason) {
    struct Case {
        const char* name;
        std::function<void(QWidget*)> act;
        InputExit exit;
    };
    const Case cases[] = {
        {"Escape", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, InputExit::Cancelled},
        {"space", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Space); }, InputExit::SpaceKey},
        {"backspace", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Backspace); }, InputExit::BackspaceKey},
        {"a", [](QWidget* w) { QTest::keyClick(w, Qt::Key_A); }, InputExit::KeyA},
        {"right button", [](QWidget* w) { QTest::mouseClick(w, Qt::RightButton, {}, QPoint(5, 5)); },
         InputExit::RightButton},
    };
    for (const Case& c : cases) {
        AnswerPick([&] { c.act(&view); });
        const InputResult r = view.Input().GetPointFrom({1000, 2000, 0}, c.name);
        EXPECT_EQ(r.exit, c.exit) << c.name;
        EXPECT_FALSE(r.Picked()) << c.name;
    }
}

TEST_F(InputTest, EndedFromOutsideOrAnsweredByATypedPoint) {
    AnswerPick([&] { view.Input().EndInput(); });
    EXPECT_EQ(view.Input().GetCorner({0, 0, 0}, "Corner").exit, InputExit::EndedOutside);
    AnswerPick([&] { view.Input().SupplyPoint({7, 8, 9}); });
    const InputResult r = view.Input().GetPoint("Typed");
    ASSERT_TRUE(r.Picked());
    EXPECT_EQ(r.point, (Point3{7, 8, 9}));
}

// A wait that begins right after the last one ended, with no event between
// them, is still told and numbered apart: an answer given from the hook takes
// each of two waits in a row, inside its own loop.
TEST_F(InputTest, EachWaitIsToldOnceInsideItsOwnLoopHoweverSoonItFollowsTheLast) {
    const unsigned long long before = view.Input().Waits();
    std::vector<unsigned long long> told;
    view.Input().began = [&] {
        told.push_back(view.Input().Waits());
        EXPECT_TRUE(view.Input().Waiting());
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(200 + 10 * int(told.size()), 150));
    };
    const InputResult first = view.Input().GetPoint("First");
    const InputResult second = view.Input().GetPointFrom(first.point, "Second"); // no event between
    view.Input().began = nullptr;
    EXPECT_EQ(told, (std::vector<unsigned long long>{before + 1, before + 2}));
    ASSERT_TRUE(first.Picked());
    ASSERT_TRUE(second.Picked());
    EXPECT_NEAR(second.point.x - first.point.x, 1.0, 1e-9); // 10 pixels of 0.1 m
}

// The tests' pick answers fail a pick nobody answers, or one an answer left
// waiting, naming its prompt, and end it within their patience; answers no
// pick came for fail too.
TEST_F(InputTest, PickAnswersFailAPickLeftWaitingNamingItAndEndIt) {
    struct Case {
        const char* what;
        std::vector<std::function<void()>> answers;
        int picks;
        const char* failure;
    };
    const Case cases[] = {
        {"no answer", {}, 1, "the pick \"Pick 1\" waited 0.1 s with no answer left (0 answer(s) run): ended"},
        {"an answer that does not end it",
         {[] {}},
         1,
         "the pick \"Pick 1\" waited 0.1 s after an answer that did not end it (1 answer(s) run): ended"},
        {"an answer left over",
         {[this] { QTest::keyClick(&view, Qt::Key_Escape); }, [] {}},
         1,
         "1 answer(s) left over: no pick came for them"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<InputExit> exits;
        EXPECT_NONFATAL_FAILURE(
            {
                vn::test::PickAnswers answers(view.Input(), nullptr, 100);
                for (const auto& answer : c.answers) answers.Then(answer);
                for (int n = 1; n <= c.picks; ++n)
                    exits.push_back(view.Input().GetPoint("Pick " + std::to_string(n)).exit);
            },
            c.failure);
        EXPECT_EQ(exits.size(), std::size_t(c.picks));
        EXPECT_FALSE(view.Input().Waiting());
    }
}

TEST_F(InputTest, UserZoomWindowTakesTwoCornersAndPreviousGoesBack) {
    const ViewState before = view.Transform().View();
    AnswerPick([&] {
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(100, 100));
        AnswerPick([&] { QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(500, 400)); });
    });
    ASSERT_TRUE(view.Zoom("W"));
    EXPECT_NEAR(view.ViewSize(), 30.0, 1e-9);
    EXPECT_NEAR(view.ViewCentre().x, 1000 - 100 * 0.1, 1e-9);
    ASSERT_TRUE(view.Zoom("P"));
    EXPECT_EQ(view.Transform().View(), before);
    EXPECT_FALSE(view.Zoom("Q"));
}

TEST(HeadlessInputTest, TakesThePickQueueAndReturnsCancelledWhenEmpty) {
    vn::test::RecordingProgramLog log;
    vn::ui::SetHeadless(true);
    vn::ui::PickQueue::Instance().Set({{10, 20, 0}, {30, 40, 5}});
    InteractiveInput input;
    const InputResult first = input.GetPoint("First");
    const InputResult second = input.GetDistance({30, 36, 0}, "Second");
    const InputResult third = input.GetPoint("Third");
    vn::ui::SetHeadless(false);
    ASSERT_TRUE(first.Picked());
    EXPECT_EQ(first.point, (Point3{10, 20, 0}));
    ASSERT_TRUE(second.Picked());
    EXPECT_DOUBLE_EQ(second.distance, 4.0);
    EXPECT_EQ(third.exit, InputExit::Cancelled);
    ASSERT_EQ(log.entries.size(), 3u);
    EXPECT_NE(log.entries[2].text.find("Third"), std::string::npos);
}

TEST(ViewStateTest, FreezeKeepsThePictureUntilUnfrozenAndProgressIsKept) {
    Document doc;
    CadView view;
    view.resize(200, 100);
    view.SetDocument(&doc);
    view.Grab();
    const size_t passes = view.RenderCount();
    view.SetFrozen(true);
    view.Regen();
    view.Grab();
    EXPECT_EQ(view.RenderCount(), passes);
    view.SetFrozen(false);
    view.Grab();
    EXPECT_EQ(view.RenderCount(), passes + 1);
    view.SetProgressVisible(true);
    view.SetProgress(0.5);
    EXPECT_DOUBLE_EQ(view.Progress(), 0.5);
    const QImage shown = view.Grab();
    EXPECT_EQ(QColor(shown.pixel(50, 98)), QColor(0, 120, 215));
    EXPECT_NE(QColor(shown.pixel(150, 98)), QColor(0, 120, 215));
}

TEST(ViewEventsTest, MouseEventsReportButtonsShiftAndDrawingUnits) {
    Document doc;
    CadView view;
    view.resize(800, 600);
    view.SetDocument(&doc);
    view.SetView({0, 0, 0}, 60.0);
    int button = 0, shift = 0;
    Point3 at;
    view.onMouseDown = [&](int b, int s, Point3 p) { button = b, shift = s, at = p; };
    QTest::mousePress(&view, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(410, 290));
    EXPECT_EQ(button, kButtonRight);
    EXPECT_EQ(shift, kShiftKey | kControlKey);
    EXPECT_NEAR(at.x, 1.0, 1e-9);
    EXPECT_NEAR(at.y, 1.0, 1e-9);
}

} // namespace
