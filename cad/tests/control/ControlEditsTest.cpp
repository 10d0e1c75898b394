// The control's edit members with no screen: the trim and extend pick box
// follows the screen's pixel size, intersections by handle pass their
// extension bits on, a per-vertex offset list moves each vertex by its own
// value, and the parallel command asks for its offset and gives up cleanly.
#include "HeadlessControl.h"
#include "cad/Intersections.h"

#include "core/VnError.h"

#include <gtest/gtest.h>

using cad::test::HeadlessControl;
using cadengine::As;
using cadengine::LineEntity;
using cadengine::PolylineEntity;

namespace {

std::string Poly(HeadlessControl& cad, std::vector<std::vector<double>> points) {
    bool closed = false;
    return cad.CREATEpoly(points, "0", 1, "", closed, "");
}

const PolylineEntity* PolyOf(HeadlessControl& cad, const std::string& handle) {
    return As<PolylineEntity>(cad.Drawing().FindByHandle(handle));
}

void SelectOnly(HeadlessControl& cad, const std::string& handle) {
    cad.Click().Clear();
    cad.Click().Add(cad.Drawing().FindByHandle(handle));
}

// The screen shows 600 drawing units top to bottom: one pixel is one unit, so
// the 3-pixel pick box is 3 units wide; at 6 units it is 0.03.
constexpr double kWideView = 600, kCloseView = 6;

TEST(EditsOnTheControl, TrimCutsThePickedSideWithinTheScreensPickBox) {
    for (const double view : {kCloseView, kWideView}) {
        HeadlessControl cad;
        cad.screen.SetView({5, 0, 0}, view);
        const std::string line = cad.CREATEline({0, 0, 0}, {10, 0, 0}, "0", 1);
        SelectOnly(cad, cad.CREATEline({5, -5, 0}, {5, 5, 0}, "0", 1));
        const bool reached = view == kWideView;
        // The pick is 1 unit off the line: inside a 3-unit box, outside a 0.03 one.
        EXPECT_EQ(cad.Edits().TrimEnts({8, 1, 0}) != 0, reached) << "view " << view;
        const auto* trimmed = As<LineEntity>(cad.Drawing().FindByHandle(line));
        ASSERT_TRUE(trimmed);
        EXPECT_NEAR(trimmed->end.x, reached ? 5 : 10, 1e-9) << "view " << view;
        EXPECT_NEAR(trimmed->start.x, 0, 1e-9) << "the far side stays";
    }
}

TEST(EditsOnTheControl, ExtendReachesTheSelectedBoundaryAndRefusesWithoutOne) {
    HeadlessControl cad;
    cad.screen.SetView({5, 0, 0}, kWideView);
    const std::string shortOne = Poly(cad, {{0, 0, 10}, {10, 0, 12}});
    const std::string wall = Poly(cad, {{15, -5, 3}, {15, 5, 3}});
    cad.Click().Clear();
    EXPECT_EQ(cad.Edits().ExtendEnts({9, 0, 0}), 0) << "no boundary selected";
    EXPECT_NEAR(PolyOf(cad, shortOne)->vertices.back().point.x, 10, 1e-9);

    SelectOnly(cad, wall);
    EXPECT_NE(cad.Edits().ExtendEnts({9, 0.5, 0}), 0);
    EXPECT_NEAR(PolyOf(cad, shortOne)->vertices.back().point.x, 15, 1e-9);
    EXPECT_NEAR(PolyOf(cad, shortOne)->vertices.back().point.z, 12, 1e-9) << "the end keeps its height";
}

TEST(EditsOnTheControl, IntersectionsByHandleFollowTheExtensionBits) {
    HeadlessControl cad;
    const std::string shortOne = Poly(cad, {{0, 0, 0}, {4, 0, 0}});
    const std::string wall = Poly(cad, {{10, -5, 7}, {10, 5, 7}});
    struct Case {
        std::int32_t option;
        size_t found;
    };
    const Case cases[] = {{cad::kIntersectNoExtension, 0},
                          {cad::kIntersectExtendFirst, 1},
                          {cad::kIntersectExtendSecond, 0},
                          {cad::kIntersectExtendBoth, 1}};
    for (const Case& c : cases) {
        const auto rows = cad.Edits().TwoDPolyLineIntersect(shortOne, wall, c.option);
        ASSERT_EQ(rows.size(), c.found) << "option " << c.option;
        if (c.found) {
            EXPECT_EQ(rows[0], (std::vector<double>{10, 0, 7})) << "option " << c.option;
        }
    }
    EXPECT_TRUE(cad.Edits().TwoDPolyLineIntersect(shortOne, "FFFF", cad::kIntersectExtendBoth).empty())
        << "an unknown handle";
    const std::string point = cad.CREATEpoint({0, 0, 0}, "0", 1);
    EXPECT_TRUE(cad.Edits().TwoDPolyLineIntersect(shortOne, point, cad::kIntersectExtendBoth).empty())
        << "a handle of no polyline";
}

TEST(EditsOnTheControl, OffsetPolyMovesEachVertexByItsOwnValue) {
    HeadlessControl cad;
    const std::string uniform = Poly(cad, {{0, 0, 0}, {0, 10, 0}});
    cad.Edits().offsetPoly(uniform, "2", "");
    EXPECT_NEAR(PolyOf(cad, uniform)->vertices.front().point.x, 2, 1e-9);
    EXPECT_NEAR(PolyOf(cad, uniform)->vertices.back().point.x, 2, 1e-9);

    const std::string perVertex = Poly(cad, {{0, 0, 0}, {0, 10, 0}});
    cad.Edits().offsetPoly(perVertex, "1,3,", "");
    EXPECT_NEAR(PolyOf(cad, perVertex)->vertices.front().point.x, 1, 1e-9);
    EXPECT_NEAR(PolyOf(cad, perVertex)->vertices.back().point.x, 3, 1e-9);

    // A formula with no formula source, and an empty offset, leave the copy alone.
    const std::string untouched = Poly(cad, {{0, 0, 0}, {0, 10, 0}});
    for (const char* offset : {"KERB*2", ""}) {
        cad.Edits().offsetPoly(untouched, offset, "");
        EXPECT_NEAR(PolyOf(cad, untouched)->vertices.front().point.x, 0, 1e-9) << '"' << offset << '"';
    }
}

TEST(EditsOnTheControl, TheParallelCommandAsksForItsOffsetAndGivesUpCleanly) {
    HeadlessControl cad;
    const std::string north = Poly(cad, {{100, 0, 0}, {100, 10, 0}});
    cad.Click().Clear();
    cad.typedAnswers = {"-3"};
    cad.Edits().AddPfig();
    EXPECT_EQ(cad.Drawing().Model().entities.Count(), 1u) << "nothing selected: nothing asked or drawn";
    EXPECT_EQ(cad.typedAnswers.size(), 1u);

    SelectOnly(cad, north);
    cad.typedAnswers = {""};
    cad.Edits().AddPfig();
    EXPECT_EQ(cad.Drawing().Model().entities.Count(), 1u) << "a cancelled offset draws nothing";

    // An offset that is not wholly a number is refused, never half-read as -3.
    for (const char* offset : {"-3,5", "-3m"}) {
        cad.typedAnswers = {offset};
        EXPECT_THROW(cad.Edits().AddPfig(), vn::CommandRefused) << offset;
        EXPECT_EQ(cad.Drawing().Model().entities.Count(), 1u) << offset;
    }

    cad.typedAnswers = {"-3"};
    cad.Edits().AddPfig();
    ASSERT_EQ(cad.Drawing().Model().entities.Count(), 2u);
    const auto& list = cad.Drawing().Model().entities;
    EXPECT_NEAR(As<PolylineEntity>(list.Item(1))->vertices.front().point.x, 97, 1e-9);
    EXPECT_EQ(cad.commandLine, "");
}

} // namespace
