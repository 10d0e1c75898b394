// The interactive drawing commands on screen (offscreen, synthetic events and
// typed coordinates): text editing with the in-command keys, a text aligned to
// a picked segment, a symbol modified in place.
#include "cad/ui/CADctrlWidget.h"
#include "core/AppGlobals.h"
#include "platform/headless/AnswerQueue.h"
#include "testsupport/PickAnswers.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>

using namespace cad;
using cadengine::Point3;

namespace {

class DrawCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        vn::ResetAppState();
        cad.resize(800, 600);
        cad.show();
        cad.Control().feedback = [](const std::string&) {};
    }
    void TearDown() override { vn::ResetAppState(); }
    cadengine::TextEntity* AddText(const std::string& s) {
        auto t = cad.Control().Drawing().NewEntity<cadengine::TextEntity>();
        t->text = s;
        t->insertion = {1000, 1000, 0};
        t->height = 2.0;
        return cad.Control().Drawing().Add(std::move(t));
    }
    void Select(cadengine::Entity* e) { cad.Control().Click().Add(e); }
    CADctrlWidget cad;
    CadInputPort& input = cad.Control(); // the picks and drawing commands, as callers reach them
};

TEST_F(DrawCommandsTest, BackspaceAtTheLocationPromptDeletesTheText) {
    cadengine::TextEntity* text = AddText("Gate");
    const std::string handle = text->HandleString();
    Select(text);
    vn::test::PickAnswers steps(cad.View().Input());
    steps.Then([&] { QTest::keyClick(&cad.View(), Qt::Key_Backspace); });
    EXPECT_TRUE(input.EditText(false));
    EXPECT_EQ(cad.Control().Drawing().FindByHandle(handle), nullptr);
}

TEST_F(DrawCommandsTest, EditedTextMovesToThePickWithItsHeight) {
    cadengine::TextEntity* text = AddText("Gate");
    Select(text);
    vn::test::PickAnswers steps(cad.View().Input());
    steps.Then([&] { input.commandline("1010,1020"); });
    EXPECT_TRUE(input.EditText(false));
    EXPECT_EQ(text->insertion, (Point3{1010, 1020, 0}));
    EXPECT_DOUBLE_EQ(text->height, 2.0);
    EXPECT_NEAR(text->rotation, 0.0, 1e-12);
    EXPECT_EQ(text->horizontalJustify, cadengine::kJustifyLeft);
    EXPECT_EQ(text->verticalJustify, cadengine::kJustifyMiddle);
}

TEST_F(DrawCommandsTest, TextAlignedToAPickedSegmentReadsFromTheLeft) {
    bool closed = false;
    cad.Control().CREATEpoly({{1000, 1000, 0}, {990, 990, 0}}, "", 7, "", closed, ""); // runs south-west
    vn::test::PickAnswers steps(cad.View().Input());
    steps.Then([&] { QTest::keyClick(&cad.View(), Qt::Key_A); });
    steps.Then([&] { input.commandline("995,995"); }); // on the segment
    steps.Then([&] { input.commandline("1020,1020"); });
    vn::ui::AnswerQueue::Instance().Clear();
    input.USERtext("Fence", 7, "TEXT", "");
    const cadengine::TextEntity* placed = nullptr;
    for (const auto& e : cad.Control().Drawing().Model().entities)
        if (auto* t = cadengine::As<cadengine::TextEntity>(e.get())) placed = t;
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->text, "Fence");
    EXPECT_NEAR(placed->rotation, cadengine::kPi / 4, 1e-9); // up to the right, not upside down
    EXPECT_EQ(placed->insertion, (Point3{1020, 1020, 0}));
    EXPECT_EQ(placed->layer, "TEXT");
}

TEST_F(DrawCommandsTest, ModifySymbolStartsAtTheInsertsTurnAndKeepsItsRatio) {
    cadengine::Block& block = cad.Control().Drawing().Tables().AddBlock("TREE", {0, 0, 0});
    auto circle = cad.Control().Drawing().NewEntity<cadengine::CircleEntity>();
    circle->radius = 1;
    cad.Control().Drawing().Add(std::move(circle), &block.entities);
    auto insert = cad.Control().Drawing().NewEntity<cadengine::InsertEntity>();
    insert->blockName = "TREE";
    insert->rotation = 0.5;
    insert->xScale = 2, insert->yScale = 3;
    cadengine::InsertEntity* placed = cad.Control().Drawing().Add(std::move(insert));
    Select(placed);
    double startRotation = 0, startFactor = 0;
    vn::test::PickAnswers steps(cad.View().Input());
    steps.Then([&] {
        startRotation = cad.Shape().rotation, startFactor = cad.Shape().yFactor;
        input.commandline("5,6");
    });
    std::string name = "$$DUPLICATE$$";
    EXPECT_TRUE(input.USERSymbol(name, "", 0, false, false));
    EXPECT_EQ(name, "TREE");
    EXPECT_DOUBLE_EQ(startRotation, -0.5);
    EXPECT_DOUBLE_EQ(startFactor, 1.5);
    EXPECT_EQ(placed->insertion, (Point3{5, 6, 0}));
    EXPECT_DOUBLE_EQ(placed->rotation, 0.5);
    EXPECT_DOUBLE_EQ(placed->xScale, 2);
    EXPECT_DOUBLE_EQ(placed->yScale, 3);
}

TEST_F(DrawCommandsTest, BearingOfALineIsRefusedOfAPolylineSegmentGiven) {
    auto line = cad.Control().Drawing().NewEntity<cadengine::LineEntity>();
    line->start = {1000, 1000, 0}, line->end = {1010, 1000, 0};
    cad.Control().Drawing().Add(std::move(line));
    bool closed = false;
    cad.Control().CREATEpoly({{1000, 1100, 0}, {1000, 1110, 0}, {1010, 1110, 0}}, "", 7, "", closed, "");
    vn::test::PickAnswers steps(cad.View().Input());
    steps.Then([&] { input.commandline("1005,1000"); });
    steps.Then([&] { input.commandline("1006,1110"); });
    double bearing = -1;
    EXPECT_FALSE(input.getBearing(bearing, "Line", false));
    ASSERT_TRUE(input.getBearing(bearing, "Polyline", false));
    EXPECT_NEAR(bearing, cadengine::kPi / 2, 1e-12); // the second segment runs east
}

TEST_F(DrawCommandsTest, ViewportShowsTheLastTitleBlocksExtents) {
    cad.Control().PaperSpace().TitleBlockExtents = "1000,2000,1100,2050";
    vn::ui::AnswerQueue::Instance().Clear();
    vn::test::PickAnswers steps(cad.View().Input());
    steps.Then([&] { input.commandline("10,20"); });
    steps.Then([&] { input.commandline("210,120"); });
    input.USERviewport();
    const cadengine::ViewportEntity* vp = nullptr;
    for (const auto& e : cad.Control().Drawing().ActiveLayout().entities)
        if (auto* v = cadengine::As<cadengine::ViewportEntity>(e.get())) vp = v;
    ASSERT_NE(vp, nullptr);
    EXPECT_EQ(vp->centre, (Point3{110, 70, 0}));
    EXPECT_DOUBLE_EQ(vp->height, 100);
    EXPECT_EQ(vp->viewCentre, (Point3{1050, 2025, 0}));
    EXPECT_DOUBLE_EQ(vp->viewHeight, 50);
    EXPECT_EQ(vp->layer, "CAD");
}

} // namespace
