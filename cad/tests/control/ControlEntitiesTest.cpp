// The control's creating members with no screen: a polyline whose ends meet
// within a millimetre comes back closed, a point that is not a number draws
// nothing, a negative text height counts screen pixels, a styled text takes
// its printed size at the printing scale set through the paper-space port, and
// the temporary graphics mark deletes only what was made after it.
#include "HeadlessControl.h"

#include <gtest/gtest.h>

#include <limits>

using cad::test::HeadlessControl;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ControlEntitiesTest, PolylineClosesWhenItsEndsMeet) {
    struct Case {
        const char* what;
        std::vector<std::vector<double>> points;
        bool drawn, closed;
    };
    const Case cases[] = {
        {"ends 0.5 mm apart", {{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0.0005, 0, 5}}, true, true},
        {"ends 2 mm apart", {{0, 0}, {10, 0}, {10, 10}, {0.002, 0}}, true, false},
        {"same plan point, other level", {{0, 0, 0}, {10, 0, 0}, {0, 0, 1}}, true, false},
        {"a point that is not a number", {{0, 0}, {kNaN, 1}}, false, false},
        {"a point of four numbers", {{0, 0}, {1, 1, 1, 1}}, false, false},
        {"no points", {}, false, false},
    };
    for (const Case& c : cases) {
        HeadlessControl cad;
        bool closed = false;
        const std::string handle = cad.CREATEpoly(c.points, "KERB", 3, "", closed, "");
        EXPECT_EQ(!handle.empty(), c.drawn) << c.what;
        EXPECT_EQ(closed, c.closed) << c.what;
        EXPECT_EQ(cad.Drawing().Model().entities.Count(), c.drawn ? 1u : 0u) << c.what;
        if (!c.drawn) continue;
        const auto* pl = cadengine::As<cadengine::PolylineEntity>(cad.Drawing().FindByHandle(handle));
        ASSERT_TRUE(pl) << c.what;
        EXPECT_EQ(pl->IsClosed(), c.closed) << c.what;
        EXPECT_EQ(pl->layer, "KERB") << c.what;
    }
}

TEST(ControlEntitiesTest, NegativeTextHeightIsInScreenPixels) {
    HeadlessControl cad;
    cad.screen.SetView({0, 0, 0}, 0.05 * cad.screen.HeightPixels());
    double height = -12.4;
    std::string position;
    const std::string handle =
        cad.CREATEtext({100, 200}, "PT1", height, 0.0, position, "", "TEXT", 2, "", false, "");
    EXPECT_DOUBLE_EQ(height, 0.6); // 12 pixels of 5 cm
    EXPECT_EQ(position, "F");
    const auto* t = cadengine::As<cadengine::TextEntity>(cad.Drawing().FindByHandle(handle));
    ASSERT_TRUE(t);
    EXPECT_DOUBLE_EQ(t->height, 0.6);
    height = kNaN;
    EXPECT_EQ(cad.CREATEtext({0, 0}, "X", height, 0.0, position, "", "TEXT", 2, "", false, ""), "");
}

// The printing scale lives with paper space and the styles read it there: a
// caller that sets it through the port it was handed sizes the next styled text.
TEST(ControlEntitiesTest, StyledTextIsSizedAtThePrintingScaleSetThroughThePaperSpacePort) {
    HeadlessControl cad;
    cad.Drawing().Tables().TextStyles().Ensure("LABEL").tag =
        "2.5,-1"; // 2.5 mm printed, no colour of its own
    CADctrl& program = cad;
    for (const double scale : {500.0, 1000.0, 200.0}) {
        program.PaperSpace().SetPrintingScale(scale);
        double height = 0.0;
        std::string position;
        const std::string handle =
            program.CREATEtext({0, 0}, "T", height, 0.0, position, "LABEL", "TEXT", 2, "", false, "");
        const auto* text = cadengine::As<cadengine::TextEntity>(cad.Drawing().FindByHandle(handle));
        ASSERT_TRUE(text) << scale;
        EXPECT_DOUBLE_EQ(text->height, 2.5 * scale / 1000.0) << "1:" << scale;
    }
}

TEST(ControlEntitiesTest, MarkDeletesOnlyWhatWasMadeSinceIt) {
    HeadlessControl cad;
    const std::string before = cad.CREATEpoint({1, 1}, "P", 1);
    cad.group(1);
    cad.CREATEpoint({2, 2}, "P", 1);
    cad.CREATEline({0, 0}, {3, 3}, "P", 1);
    cad.group(-1);
    EXPECT_EQ(cad.Drawing().Model().entities.Count(), 1u);
    EXPECT_TRUE(cad.Drawing().FindByHandle(before));
    cad.group(-1); // no mark: nothing more goes
    EXPECT_EQ(cad.Drawing().Model().entities.Count(), 1u);
    EXPECT_EQ(cad.GetXYZbyhandle(before), "1.000,1.000,0.000");
}

} // namespace
