// The rules under the drawing's input: typed coordinates, the drag and corner
// rules of the view, the rubber-band shapes and the text block's frame.
#include "cad/ClickRouting.h"
#include "cad/DynamicShape.h"
#include "cad/PointInput.h"
#include "cad/TextBlock.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cad;
using cadengine::Point3;

namespace {

TEST(TypedPointInputTest, CommaListsLetterMovesAndOtherText) {
    const Point3 last{100, 200, 7}, unchanged{0, 0, 0};
    // The active Z is "DTM" throughout: a typed third field still decides z.
    const ActiveZResolver activeZ = [](double, double, std::string& z) {
        return z.empty() ? 0.0 : std::stod(z);
    };
    struct Case {
        const char* typed;
        bool only2D;
        Point3 expected;
    };
    const Case cases[] = {
        {"R10", false, {110, 200, 7}},       {"d2.5", false, {100, 197.5, 7}},
        {"u3", false, {100, 203, 7}},        {"L1", false, {99, 200, 7}},
        {"U", false, {100, 200, 7}},         {"100,200", false, {100, 200, 0}},
        {"100,200,5", false, {100, 200, 5}}, {"1,2,5", true, {1, 2, 0}},
        {"5,north", false, {5, 0, 0}},       {",", false, {0, 0, 0}},
        {"hello", false, unchanged},         {"", false, unchanged},
    };
    for (const Case& c : cases) {
        const Point3 p = TypedPointInput(c.typed, last, unchanged, c.only2D, activeZ);
        EXPECT_EQ(p, c.expected) << c.typed;
    }
}

TEST(TypedPointInputTest, ActiveZDialogAcceptsLevelsDtmAndPrompt) {
    const std::pair<std::string, bool> cases[] = {{"dtm", true},  {"Prompt", true}, {"12.5", true},
                                                  {"-3", true},   {"12m", false},   {"", false},
                                                  {"1-2", false}, {"--", false},    {"1..2", false}};
    for (auto [answer, ok] : cases) {
        std::string a = answer;
        EXPECT_EQ(AcceptableActiveZ(a), ok) << answer;
    }
    std::string lower = "dtm";
    AcceptableActiveZ(lower);
    EXPECT_EQ(lower, "DTM");
}

TEST(ClickRoutingTest, OnlyAHorizontalDragOfMoreThanTenPixelsStartsAZoomWindow) {
    const std::pair<int, bool> cases[] = {{10, false}, {11, true}, {-10, false}, {-11, true}, {0, false}};
    for (auto [dx, starts] : cases) EXPECT_EQ(DragStartsZoomWindow(200, 200 + dx), starts) << dx;
    EXPECT_TRUE(DragBackInside(200, 209));
    EXPECT_FALSE(DragBackInside(200, 190));
}

TEST(ClickRoutingTest, CornerSquaresInTheirOrder) {
    struct Case {
        int x, y;
        CornerZone zone;
    };
    const Case cases[] = {{10, 10, CornerZone::TopLeft},       {10, 590, CornerZone::BottomLeft},
                          {790, 590, CornerZone::BottomRight}, {790, 10, CornerZone::TopRight},
                          {400, 300, CornerZone::None},        {50, 50, CornerZone::None},
                          {49, 551, CornerZone::BottomLeft}};
    for (const Case& c : cases) EXPECT_EQ(CornerAt(c.x, c.y, 800, 600), c.zone) << c.x << "," << c.y;
    // A tiny view: the top-left square wins over the others.
    EXPECT_EQ(CornerAt(20, 20, 40, 40), CornerZone::TopLeft);
}

TEST(ClickRoutingTest, SelectModesAndSwallowers) {
    for (int mode : {1, 12, 14, 20, 22, 26, 27, 28}) EXPECT_TRUE(IsCadSelectMode(mode)) << mode;
    for (int mode : {0, 2, 7, 99}) EXPECT_FALSE(IsCadSelectMode(mode)) << mode;
    for (int mode : {7, 8, 9, 10, 11, 17, 25}) EXPECT_TRUE(IsSegmentSelectionMode(mode)) << mode;
    EXPECT_FALSE(IsSegmentSelectionMode(1));
    EXPECT_TRUE(SwallowConsumes(kSwallowCoGo));
    EXPECT_TRUE(SwallowConsumes(kSwallowRoomSetout));
    EXPECT_FALSE(SwallowConsumes(kSwallowElevation));
    EXPECT_FALSE(SwallowConsumes(kSwallowNone));
    const PanCentre c = PanTo({1000, 2000}, 100, 100, 110, 90, 0.5); // cursor right and up
    EXPECT_DOUBLE_EQ(c.x, 995);
    EXPECT_DOUBLE_EQ(c.y, 1995);
}

TEST(DynamicShapeTest, BlockOutlineOfACircleIsTenPointsFromTheTopRoundToIt) {
    cadengine::Document doc;
    cadengine::Block& block = doc.Tables().AddBlock("RING", {0, 0, 0});
    auto circle = doc.NewEntity<cadengine::CircleEntity>();
    circle->radius = 1.0;
    doc.Add(std::move(circle), &block.entities);
    auto text = doc.NewEntity<cadengine::TextEntity>(); // draws nothing
    doc.Add(std::move(text), &block.entities);
    DynamicShape shape;
    EXPECT_TRUE(OutlineOfBlock(doc, block, shape).empty());
    ASSERT_EQ(shape.ShapeCount(), 1u);
    ASSERT_EQ(shape.points.size(), 10u);
    EXPECT_NEAR(shape.points.front().x, 0, 1e-12);
    EXPECT_NEAR(shape.points.front().y, 1, 1e-12);
    EXPECT_NEAR(shape.points.back().x, 0, 1e-12);
    EXPECT_NEAR(shape.points.back().y, 1, 1e-12);
    EXPECT_NEAR(shape.points[1].x, std::sin(40 * cadengine::kPi / 180), 1e-12); // clockwise from north
}

TEST(DynamicShapeTest, BlockOutlineIsRelativeToTheBasePoint) {
    cadengine::Document doc;
    cadengine::Block& block = doc.Tables().AddBlock("OFFSET", {10, 20, 0});
    auto line = doc.NewEntity<cadengine::LineEntity>();
    line->start = {10, 20, 0}, line->end = {12, 20, 0};
    doc.Add(std::move(line), &block.entities);
    DynamicShape shape;
    OutlineOfBlock(doc, block, shape);
    ASSERT_EQ(shape.points.size(), 2u);
    EXPECT_DOUBLE_EQ(shape.points[1].x, 2);
    EXPECT_DOUBLE_EQ(shape.points[1].y, 0);
}

TEST(DynamicShapeTest, ImageFrameStartsTenUnitsWideAndShiftScalesByFivePerCent) {
    DynamicShape shape;
    ImageFrame(shape, 2000, 1000);
    std::vector<Point3> frame = shape.Placed(0, 0, 0, true);
    EXPECT_DOUBLE_EQ(frame[2].x, 10);
    EXPECT_DOUBLE_EQ(frame[2].y, 5);
    ImageFrame(shape, 1000, 500);
    Point3 anchor;
    MoveShape(shape, anchor, 0, {50, 60, 0}, 0); // the anchor follows the cursor
    for (int i = 0; i < 3; ++i) EXPECT_EQ(MoveShape(shape, anchor, 1, {50, 70.0 + i, 0}, -4), 0.0);
    EXPECT_EQ(anchor, (Point3{50, 60, 0})); // it stays while Shift is held
    EXPECT_NEAR(shape.scale * 1000, 10 * std::pow(1.05, 3), 1e-9);
    EXPECT_EQ(shape.lastPosition, anchor);
    MoveShape(shape, anchor, 2, {60, 60, 0}, 0); // Ctrl turns towards the cursor: east
    EXPECT_NEAR(shape.rotation, cadengine::kPi / 2, 1e-12);
    EXPECT_DOUBLE_EQ(MoveShape(shape, anchor, 3, {60, 60, 0}, -1), 1.1);
    EXPECT_DOUBLE_EQ(MoveShape(shape, anchor, 3, {60, 60, 0}, 2), 0.9);
}

TEST(DynamicShapeTest, TextBoxRunsToTheRightOfTheAnchor) {
    DynamicShape shape;
    TextBox(shape, 8, 2);
    const std::vector<Point3> box = shape.Placed(0, 100, 50, true);
    EXPECT_NEAR(box[0].x, 100, 1e-12);
    EXPECT_NEAR(box[0].y, 51, 1e-12);
    EXPECT_NEAR(box[2].x, 108, 1e-12);
    EXPECT_NEAR(box[2].y, 49, 1e-12);
}

TEST(DynamicShapeTest, SheetGridRepeatsTheOutlineRightAndDown) {
    DynamicShape shape;
    shape.AddRectangle(0, 0, 100, 50);
    double overlap = 10;
    ASSERT_TRUE(DuplicateDynamicShape(shape, "2x2", overlap));
    EXPECT_DOUBLE_EQ(overlap, 0.9);
    ASSERT_EQ(shape.ShapeCount(), 4u);
    EXPECT_DOUBLE_EQ(shape.points[shape.shapeStarts[1]].x, 90);  // column 1, row 0
    EXPECT_DOUBLE_EQ(shape.points[shape.shapeStarts[2]].y, -45); // column 0, row 1
    double none = 10;
    EXPECT_FALSE(DuplicateDynamicShape(shape, "0x3", none));
    EXPECT_EQ(shape.ShapeCount(), 4u);
}

TEST(DynamicShapeTest, ArcThroughThreePointsIsTheShortOneBetweenTheEnds) {
    Point3 centre;
    double radius = 0, start = 0, end = 0;
    ASSERT_TRUE(GetArcParams({0, 0, 0}, {10, 0, 0}, {5, -100, 0}, centre, radius, start, end));
    EXPECT_NEAR(centre.x, 5, 1e-9);
    EXPECT_NEAR(centre.y, -49.875, 1e-9);
    double sweep = end - start;
    if (sweep < 0) sweep += 2 * cadengine::kPi;
    EXPECT_LT(sweep, cadengine::kPi / 4); // near the chord, not round through (5, -100)
    EXPECT_FALSE(GetArcParams({0, 0, 0}, {10, 0, 0}, {20, 0, 0}, centre, radius, start, end));
}

TEST(TextBlockTest, ThreeLinesHaveTheirFrameBottomAtMinusFourPointSix) {
    cadengine::Document doc;
    const std::vector<std::string> lines = TextBlockLines("First\r\nSecond line\r\nThird");
    ASSERT_EQ(lines.size(), 3u);
    cadengine::Block& block = MakeTextBlock(doc, "TEXTBLK1", lines);
    const cadengine::PolylineEntity* frame = nullptr;
    std::vector<double> baselines;
    for (const auto& e : block.entities) {
        if (auto* pl = cadengine::As<cadengine::PolylineEntity>(e.get())) frame = pl;
        if (auto* t = cadengine::As<cadengine::TextEntity>(e.get())) baselines.push_back(t->insertion.y);
    }
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsClosed());
    EXPECT_NEAR(frame->vertices[1].point.y, -4.6, 1e-12);
    EXPECT_DOUBLE_EQ(frame->vertices[0].point.x, -1);
    EXPECT_EQ(frame->vertices[2].point.x, std::floor(frame->vertices[2].point.x)); // a whole number + 1
    EXPECT_EQ(baselines, (std::vector<double>{0, -1.2, -2.4}));
    EXPECT_EQ(TextBlockName().rfind("TEXTBLK", 0), 0u);
}

} // namespace
