// The setting-out list: its route length, the closest-next-point chain, code
// grouping and header sorts.
#include "tools/setout/SetoutList.h"
#include "cad/DrawOverlays.h"
#include "core/NoLevel.h"
#include "platform/cadengine/Painter.h"
#include "survey/frmGridsRawRows.h"
#include "testsupport/RecordingCADctrl.h"
#include "tools/setout/SetoutCommands.h"
#include "tools/setout/frmSetoutOrder.h"

#include <gtest/gtest.h>

#include <random>

using namespace vn::setout;

namespace {

SetoutList ListOf(const std::vector<std::tuple<std::string, std::string, double, double>>& rows) {
    SetoutList list;
    for (const auto& [code, id, e, n] : rows) list.AddSurveyRow(code, id, e, n, 0);
    return list;
}

std::string Ids(const SetoutList& list) {
    std::string ids;
    for (int r = 1; r < list.grid.Rows(); ++r) ids += (r > 1 ? "," : "") + list.grid.TextMatrix(r, ColId);
    return ids;
}

// The chain as the window's description says it: all pairs each step.
std::vector<int> PlainGreedy(std::vector<PlanPoint> p) {
    std::vector<int> at(p.size());
    for (size_t k = 0; k < p.size(); ++k) at[k] = static_cast<int>(k);
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        size_t best = i + 1;
        double bestD = 1e300;
        for (size_t j = i + 1; j < p.size(); ++j) {
            const double d = std::hypot(p[at[j]].e - p[at[i]].e, p[at[j]].n - p[at[i]].n);
            if (d < bestD) bestD = d, best = j;
        }
        std::swap(at[i + 1], at[best]);
    }
    return at;
}

} // namespace

// A point without a level (the survey's -999) keeps its level cell empty, so
// that the setting-out files write it as missing; a level of 0 is a level.
TEST(SetoutListTest, AMissingLevelIsAnEmptyCell) {
    SetoutList list;
    list.AddSurveyRow("GS", "P91", 5050, 8050, vn::kSurveyNoLevel);
    list.AddSurveyRow("GS", "P92", 5060, 8050, 0);
    EXPECT_EQ(list.grid.TextMatrix(1, ColZ), "");
    EXPECT_EQ(list.grid.TextMatrix(2, ColZ), "0.000");
}

TEST(SetoutListTest, RouteLengthAndWalkText) {
    struct Case {
        std::vector<std::tuple<std::string, std::string, double, double>> rows;
        double length;
        const char* walk;
    };
    const Case cases[] = {
        {{}, 0, "0m"},
        {{{"A", "1", 5, 5}}, 0, "0m"},
        {{{"A", "1", 0, 0}, {"A", "2", 3, 4}}, 5, "5m"},
        {{{"A", "1", 0, 0}, {"A", "2", 3, 4}, {"A", "3", 3, 4.6}}, 5.6, "6m"},
    };
    for (const Case& c : cases) {
        const SetoutList list = ListOf(c.rows);
        EXPECT_NEAR(list.CalcRoute(), c.length, 1e-9);
        EXPECT_EQ(SetoutList::WalkText(list.CalcRoute()), c.walk);
        EXPECT_EQ(list.Route().size(), c.rows.size() < 2 ? 0u : c.rows.size());
    }
}

TEST(SetoutListTest, ClosestNextPointChainsFromTheFirstRowAndKeepsTheUpperOfEqualDistances) {
    // A first, then C (far) and B (near): A, B, C.
    SetoutList line = ListOf({{"X", "A", 0, 0}, {"X", "C", 10, 0}, {"X", "B", 2, 0}});
    line.SortByNextClosest();
    EXPECT_EQ(Ids(line), "A,B,C");
    // P and Q lie 5 m from S: the upper one (Q) comes next, then P, then far R.
    SetoutList tie = ListOf({{"X", "S", 0, 0}, {"X", "R", 50, 50}, {"X", "Q", 0, 5}, {"X", "P", 5, 0}});
    tie.SortByNextClosest();
    EXPECT_EQ(Ids(tie), "S,Q,P,R");
    // A fixture of nine points on a walk the chain must find.
    SetoutList fixture = ListOf({{"X", "1", 0, 0},
                                 {"X", "9", 40, 0},
                                 {"X", "4", 15, 0},
                                 {"X", "2", 5, 0},
                                 {"X", "7", 30, 0},
                                 {"X", "3", 10, 0},
                                 {"X", "6", 25, 1},
                                 {"X", "5", 20, 0},
                                 {"X", "8", 35, 0}});
    fixture.SortByNextClosest();
    EXPECT_EQ(Ids(fixture), "1,2,3,4,5,6,7,8,9");
}

TEST(SetoutListTest, GridIndexedChainEqualsThePlainAllPairsChain) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(0, 60); // whole metres: many equal distances
    for (int run = 0; run < 20; ++run) {
        std::vector<PlanPoint> points(200);
        for (PlanPoint& p : points) p = {double(coordinate(random)), double(coordinate(random))};
        EXPECT_EQ(NearestNextOrder(points), PlainGreedy(points)) << "run " << run;
    }
}

TEST(SetoutListTest, GroupingSortsByCodeAndTheChainStaysInsideEachGroup) {
    SetoutList list = ListOf({{"WALL", "1", 0, 0},
                              {"WALL", "2", 100, 0},
                              {"WALL", "3", 1, 0},
                              {"KERB", "4", 2, 0},
                              {"KERB", "5", 50, 0}});
    list.GroupGrid();
    EXPECT_EQ(Ids(list), "4,5,1,2,3");
    EXPECT_EQ(list.GetParentNumber(1), 1);
    EXPECT_EQ(list.GetParentNumber(3), 2);
    EXPECT_EQ(list.GetParentNumber(5), 2);
    list.SortByNextClosest();
    // Point 4's nearest is 1 (another group): never taken; each group's first row stays.
    EXPECT_EQ(Ids(list), "4,5,1,3,2");
    list.unGroupGrid();
    EXPECT_EQ(list.GetParentNumber(3), 0);
    EXPECT_EQ(Ids(list), "4,5,1,3,2");
}

TEST(SetoutListTest, HeaderSortAlternatesOnOneColumnAndStartsAscendingOnAnother) {
    SetoutList list = ListOf({{"B", "10", 3, 0}, {"A", "9", 1, 0}, {"C", "100", 2, 0}});
    list.SortByColumn(ColId);
    EXPECT_EQ(Ids(list), "9,10,100"); // numbers by value
    list.SortByColumn(ColId);
    EXPECT_EQ(Ids(list), "100,10,9");
    EXPECT_EQ(list.SortOrder(), kSortDescending);
    list.SortByColumn(ColFeature);
    EXPECT_EQ(Ids(list), "9,10,100");
    EXPECT_EQ(list.SortOrder(), kSortAscending);
}

// The route over the drawing: one open line through the list in order, only
// while the window is loaded, shown and "Show Setout Path" is ticked, and only
// with two points or more; registered with the drawing's after-draw pass for
// model space.
TEST(SetoutRouteOverDrawing, DrawnOnlyWhenTheWindowShowsTwoPointsOrMore) {
    struct Case {
        int points;
        bool open, shown, ticked;
        size_t lines;
    };
    const Case cases[] = {
        {3, true, true, true, 1},  {2, true, true, true, 1},  {1, true, true, true, 0},
        {0, true, true, true, 0},  {3, false, true, true, 0}, {3, true, false, true, 0},
        {3, true, true, false, 0},
    };
    for (const Case& c : cases) {
        vn::setout::frmSetoutOrder window;
        for (int i = 0; i < c.points; ++i)
            window.list.AddSurveyRow("KERB", std::to_string(i + 1), i * 10.0, 5, 0);
        window.chkShow = c.ticked;
        vn::setout::bSetoutOrderOpen = c.open;
        cadengine::ViewTransform view;
        cadengine::CountingPainter render(view);
        window.DrawRoute(render, c.shown);
        EXPECT_EQ(render.polylines, c.lines)
            << c.points << " points, open " << c.open << ", shown " << c.shown << ", ticked " << c.ticked;
    }
    vn::setout::bSetoutOrderOpen = false;

    vn::CommandKeywordTable table;
    cad::AfterDrawOverlays overlays;
    vn::test::RecordingCADctrl cad;
    vn::setout::RegisterSetoutCommands(table, cad, nullptr, {}, nullptr, {}, {}, &overlays);
    EXPECT_TRUE(overlays.Registered("setout route"));
}
