// The polyline node editor: which node a click works on, what each mode does,
// the space bar's mode order, switching polylines and undo.
#include "tools/sections/PolyEdit.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace vn::sections {
namespace {

using cadengine::Point3;
using cadengine::PolylineEntity;

// Picks in order: a point, or the space bar, or a cancel (the queue's end).
struct Pick {
    PickEnd end = PickEnd::Picked;
    Point3 at;
};
Pick At(double x, double y) {
    return {PickEnd::Picked, {x, y, 0}};
}
const Pick kSpace{PickEnd::SpaceBar, {}};

class ScriptedPicks final : public NodePicks {
public:
    explicit ScriptedPicks(std::vector<Pick> picks) : picks_(picks.begin(), picks.end()) {}
    PickEnd GetPoint(const std::string& prompt, Point3& p) override { return Next(prompt, p); }
    PickEnd GetPointFrom(Point3, const std::string& prompt, Point3& p) override { return Next(prompt, p); }
    std::vector<std::string> prompts;

private:
    PickEnd Next(const std::string& prompt, Point3& p) {
        prompts.push_back(prompt);
        if (picks_.empty()) return PickEnd::Cancelled;
        const Pick pick = picks_.front();
        picks_.pop_front();
        p = pick.at;
        return pick.end;
    }
    std::deque<Pick> picks_;
};

class PolyEditTest : public ::testing::Test {
protected:
    PolylineEntity* AddLine(std::vector<Point3> points) {
        auto poly = plan.NewEntity<PolylineEntity>();
        for (Point3 p : points) poly->vertices.push_back({p, 0});
        return static_cast<PolylineEntity*>(plan.Add(std::move(poly)));
    }
    int Run(std::vector<Pick> picks, int mode = kMoveNode) {
        ScriptedPicks scripted(std::move(picks));
        return PolyEdit(plan, scripted, [this](const std::string& t) { feedback.push_back(t); }, {mode, -1});
    }
    static std::vector<Point3> Points(const PolylineEntity& poly) {
        std::vector<Point3> out;
        for (const auto& v : poly.vertices) out.push_back(v.point);
        return out;
    }
    cadengine::Document plan;
    std::vector<std::string> feedback;
};

// An L of three nodes, (0,0) (10,0) (10,10), with levels 5, 6, 7.
const std::vector<Point3> kL = {{0, 0, 5}, {10, 0, 6}, {10, 10, 7}};

struct EditCase {
    const char* name;
    int mode;
    Point3 click;                 // on the polyline
    Point3 to;                    // the new location
    std::vector<Point3> expected; // the nodes afterwards
};

TEST_F(PolyEditTest, EachModeChangesTheNodeTheClickIsNearest) {
    const EditCase cases[] = {
        {"move: the nearer end of the clicked segment",
         kMoveNode,
         {6, 0, 0},
         {11, 1, 0},
         {{0, 0, 5}, {11, 1, 6}, {10, 10, 7}}},
        {"move: the start of the segment when it is nearer",
         kMoveNode,
         {4, 0, 0},
         {-1, -1, 0},
         {{-1, -1, 5}, {10, 0, 6}, {10, 10, 7}}},
        {"insert: into the clicked segment",
         kInsertNode,
         {8, 0, 0},
         {5, -3, 0},
         {{0, 0, 5}, {5, -3, 0}, {10, 0, 6}, {10, 10, 7}}},
        {"move line: by the vector from the node, levels kept",
         kMoveLine,
         {1, 0, 0},
         {100, 200, 0},
         {{100, 200, 5}, {110, 200, 6}, {110, 210, 7}}},
        {"append: nearer the first node goes before it",
         kAppendNode,
         {2, 0, 0},
         {-10, 0, 0},
         {{-10, 0, 0}, {0, 0, 5}, {10, 0, 6}, {10, 10, 7}}},
        {"append: nearer the last node goes after it",
         kAppendNode,
         {10, 8, 0},
         {10, 20, 0},
         {{0, 0, 5}, {10, 0, 6}, {10, 10, 7}, {10, 20, 0}}},
        {"delete: the nearer node", kDeleteNode, {10, 7, 0}, {}, {{0, 0, 5}, {10, 0, 6}}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        PolylineEntity* poly = AddLine(kL);
        plan.SelectionSets().Add("Click").Clear();
        plan.SelectionSets().Add("Click").Add(poly); // preselected: no "Click on Line"
        std::vector<Pick> picks = {{PickEnd::Picked, c.click}};
        if (c.mode != kDeleteNode) picks.push_back({PickEnd::Picked, c.to});
        EXPECT_EQ(Run(picks, c.mode), 1);
        EXPECT_EQ(Points(*poly), c.expected);
        // One undo step puts the polyline back.
        plan.Undo();
        EXPECT_EQ(Points(*poly), kL);
        plan.Delete(poly);
    }
}

TEST_F(PolyEditTest, SpaceBarWalksTheModesInOrder) {
    AddLine(kL);
    ScriptedPicks picks({At(5, 0), kSpace, kSpace, kSpace, kSpace, kSpace});
    PolyEdit(plan, picks, [this](const std::string& t) { feedback.push_back(t); });
    EXPECT_EQ(feedback, (std::vector<std::string>{"Move Node", "Insert Node", "Move Line", "Append Node",
                                                  "Delete Node", "Move Node", "Polyedit complete"}));
    EXPECT_EQ(picks.prompts.front(), "Click on Line");
    EXPECT_EQ(picks.prompts.back(), "Click on Node");
    EXPECT_EQ(plan.SelectionSets().Find("Click")->Count(), 0u) << "the highlight goes at the end";
}

TEST_F(PolyEditTest, ClickingAnotherPolylineSwitchesAndEmptySpaceKeepsTheCurrentOne) {
    PolylineEntity* first = AddLine(kL);
    PolylineEntity* second = AddLine({{0, 50, 0}, {10, 50, 0}});
    // Click the L, click empty space (kept), click the second line (switched),
    // then move its node at (10,50).
    EXPECT_EQ(Run({At(5, 0), At(50, 50), At(9, 50.05), At(9, 50), At(12, 52)}), 1);
    EXPECT_EQ(Points(*first), kL);
    EXPECT_EQ(Points(*second), (std::vector<Point3>{{0, 50, 0}, {12, 52, 0}}));
}

TEST_F(PolyEditTest, ClickOnLineRepeatsUntilAPolylineIsHitAndEndsOnCancel) {
    AddLine(kL);
    ScriptedPicks picks({At(50, 50), At(60, 60)});
    EXPECT_EQ(PolyEdit(plan, picks, [this](const std::string& t) { feedback.push_back(t); }), 0);
    EXPECT_EQ(picks.prompts, (std::vector<std::string>{"Click on Line", "Click on Line", "Click on Line"}));
    EXPECT_EQ(feedback, (std::vector<std::string>{"Polyedit complete"}));
}

TEST_F(PolyEditTest, DeleteKeepsTwoNodesAndASpaceBarLocationMovesNothing) {
    PolylineEntity* line = AddLine({{0, 0, 0}, {10, 0, 0}});
    EXPECT_EQ(Run({At(1, 0), At(1, 0)}, kDeleteNode), 0);
    EXPECT_EQ(line->vertices.size(), 2u);
    EXPECT_NE(std::find(feedback.begin(), feedback.end(), "A polyline keeps at least two nodes"),
              feedback.end());
    feedback.clear();
    EXPECT_EQ(Run({At(1, 0), At(1, 0), kSpace}, kMoveNode), 0) << "line, node, no location";
    EXPECT_EQ(Points(*line), (std::vector<Point3>{{0, 0, 0}, {10, 0, 0}}));
}

TEST(PolyEditModes, NamesAndWords) {
    EXPECT_EQ(NextPolyEditMode(kAppendNode), kDeleteNode);
    EXPECT_EQ(NextPolyEditMode(kDeleteNode), kMoveNode);
    const std::pair<const char*, int> words[] = {
        {"move", kMoveNode},     {"Insert", kInsertNode}, {"line", kMoveLine}, {"append", kAppendNode},
        {"DELETE", kDeleteNode}, {"0", kDeleteNode},      {"node", -1},        {"x", -1}};
    for (auto [word, mode] : words) EXPECT_EQ(PolyEditModeNamed(word), mode) << word;
}

} // namespace
} // namespace vn::sections
