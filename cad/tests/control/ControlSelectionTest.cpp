// The control's selection with no screen: what is selected shows on the
// screen's overlay, the pick box is five of the screen's pixels and names the
// nearest entity first, the survey point menu offers only described points, a
// window reduction keeps what crosses it, and the selection queries and
// listing give their texts.
#include "HeadlessControl.h"
#include "RecordedLog.h"

#include <gtest/gtest.h>

#include <limits>

using cad::test::HeadlessControl;
using cad::test::RecordedLog;
using cadengine::Point3;

namespace {

class ControlSelectionTest : public ::testing::Test {
protected:
    std::string PointAt(double x, double y, const char* layer = "P") {
        return cad.CREATEpoint({x, y}, layer, 7);
    }
    std::string Line(Point3 a, Point3 b, const char* layer = "L") {
        return cad.CREATEline({a.x, a.y}, {b.x, b.y}, layer, 1);
    }
    std::string Insert(const char* block, Point3 at) {
        cad.Drawing().Tables().AddBlock(block, {0, 0, 0});
        auto insert = cad.Drawing().NewEntity<cadengine::InsertEntity>();
        insert->blockName = block, insert->insertion = at;
        return cad.Drawing().Add(std::move(insert))->HandleString();
    }
    cadengine::Entity* At(const std::string& handle) { return cad.Drawing().FindByHandle(handle); }
    std::vector<std::string> Handles(const cadengine::SelectionSet& set) {
        std::vector<std::string> handles;
        for (size_t i = 0; i < set.Count(); ++i) handles.push_back(set.Item(i)->HandleString());
        return handles;
    }
    HeadlessControl cad;
};

TEST_F(ControlSelectionTest, SelectionShowsOnTheScreenOverlayAndClearsFromIt) {
    const std::string point = PointAt(2, 3);
    const std::string line = Line({0, 0}, {10, 0});
    PointAt(50, 50, "OTHER");
    const int regensBefore = cad.screen.regens;
    EXPECT_EQ(cad.Selection().doSelect("LAYER", ",p,L,"), 2); // layer names match whatever their case
    const cadengine::TransientGraphics& shown = cad.screen.Transient();
    EXPECT_EQ(shown.highlighted.size(), 2u);
    // A point's grip is its position; a line has no location, so its box centre.
    EXPECT_EQ(shown.grips, (std::vector<Point3>{{2, 3, 0}, {5, 0, 0}}));
    EXPECT_GT(cad.screen.regens, regensBefore);
    EXPECT_EQ(Handles(cad.Click()), (std::vector<std::string>{point, line}));

    const int regensShown = cad.screen.regens;
    cad.Selection().ClearSelection(false);
    EXPECT_EQ(cad.Click().Count(), 0u);
    EXPECT_TRUE(cad.screen.Transient().highlighted.empty());
    EXPECT_TRUE(cad.screen.Transient().grips.empty());
    EXPECT_EQ(cad.screen.regens, regensShown); // no redraw asked for
}

TEST_F(ControlSelectionTest, PickBoxIsFivePixelsOfTheScreen) {
    struct Case {
        double viewHeight, offset;
        int count;
    };
    // 600 pixels tall: a view 60 high is 0.1 a pixel (the box reaches 0.5 each
    // way), one 120 high is 0.2 a pixel (1.0 each way).
    for (const Case& c : {Case{60, 0.4, 1}, Case{60, 0.6, 0}, Case{120, 0.9, 1}, Case{120, 1.1, 0}}) {
        HeadlessControl fresh;
        fresh.screen.SetView({0, 0, 0}, c.viewHeight);
        fresh.CREATEpoint({10 + c.offset, 10}, "P", 7);
        EXPECT_EQ(fresh.Selection().cadSelect({10, 10}, ""), c.count) << c.viewHeight << " " << c.offset;
    }
}

// Two polylines inside the box: the pick's first entity, the one the pick
// names, is the nearer, whichever was drawn first.
TEST_F(ControlSelectionTest, PickNamesTheNearestPolylineInTheBox) {
    struct Case {
        double firstY, secondY;
        bool secondNearer;
    };
    for (const Case& c : {Case{10.4, 9.9, true}, Case{9.9, 10.4, false}}) {
        HeadlessControl fresh;
        fresh.screen.SetView({0, 0, 0}, 60); // the box reaches 0.5 each way
        bool closed = false;
        const std::string first = fresh.CREATEpoly({{0, c.firstY}, {20, c.firstY}}, "A", 1, "", closed, "");
        const std::string second =
            fresh.CREATEpoly({{0, c.secondY}, {20, c.secondY}}, "B", 1, "", closed, "");
        fresh.Selection().doSelect("CLR", ""); // as every pick loop does before it picks
        EXPECT_EQ(fresh.Selection().cadSelect({5, 10}, "VDPOLYLINE"), 2);
        EXPECT_EQ(fresh.Selection().GetSelectionInfo("HANDLE"), c.secondNearer ? second : first) << c.firstY;
        EXPECT_EQ(fresh.Selection().GetSelectionInfo("LAYER"), c.secondNearer ? "B" : "A") << c.firstY;
    }
}

TEST_F(ControlSelectionTest, PickAtAPointThatIsNotANumberKeepsTheSelection) {
    RecordedLog log;
    const std::string kept = PointAt(1, 1);
    cad.Click().Add(At(kept));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const std::vector<double>& p : {std::vector<double>{nan, 1}, std::vector<double>{1}}) {
        EXPECT_EQ(cad.Selection().cadSelect(p, ""), 1);
        EXPECT_EQ(Handles(cad.Click()), std::vector<std::string>{kept});
    }
    EXPECT_TRUE(log.Has("cadSelect_Err: the pick point is not two numbers"));
}

TEST_F(ControlSelectionTest, SurveyPointMenuOffersOnlyDescribedPoints) {
    const std::string a = PointAt(1, 1), b = PointAt(2, 2), plain = PointAt(3, 3), c = PointAt(4, 4);
    cad.Selection().surveyNodeDescription = [&](const std::string& h) {
        return h == plain ? "" : "Shot " + h;
    };
    struct Case {
        std::size_t choice;
        std::string kept;
    };
    for (const Case& k : {Case{2, b}, Case{3, c}, Case{0, a}, Case{9, a}}) {
        cad.menuChoice = k.choice;
        cadengine::SelectionSet& set = cad.Drawing().SelectionSets().Add("hits");
        set.Clear();
        for (const std::string& h : {a, b, plain, c}) set.Add(At(h));
        cad.Selection().MultiSelectMenu(set);
        EXPECT_EQ(cad.menuOffered, (std::vector<std::string>{"Shot " + a, "Shot " + b, "Shot " + c}));
        EXPECT_EQ(Handles(set), std::vector<std::string>{k.kept}) << "choice " << k.choice;
    }

    // With no described point there is no menu and the set stays whole.
    cad.Selection().surveyNodeDescription = nullptr;
    cad.menuOffered.clear();
    cadengine::SelectionSet& set = cad.Drawing().SelectionSets().Add("hits");
    set.Clear();
    for (const std::string& h : {a, b}) set.Add(At(h));
    cad.Selection().MultiSelectMenu(set);
    EXPECT_TRUE(cad.menuOffered.empty());
    EXPECT_EQ(set.Count(), 2u);
}

TEST_F(ControlSelectionTest, WindowReductionKeepsWhatCrossesTheWindow) {
    const std::string inside = PointAt(5, 5);
    const std::string crossing = Line({4, 4}, {20, 4});
    const std::string outside = PointAt(30, 30);
    struct Case {
        const char* mode;
        const char* window;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"WINDOW", "0,0,0,10,10,0", {crossing, outside}},
        {"WINDOW", "10,10,0,0,0,0", {crossing, outside}}, // corners either way round
        {"WINDOW", "0,0,0,40,40,0", {}},
        {"CROSSING", "0,0,0,10,10,0", {inside, crossing, outside}}, // only WINDOW reduces
        {"WINDOW", "0,0,0,ten,10,0", {inside, crossing, outside}},  // not a window: left whole
    };
    for (const Case& c : cases) {
        cadengine::SelectionSet& set = cad.Drawing().SelectionSets().Add("reduced");
        set.Clear();
        for (const std::string& h : {inside, crossing, outside}) set.Add(At(h));
        cad.Selection().ReduceSelection(set, c.mode, c.window);
        EXPECT_EQ(Handles(set), c.kept) << c.mode << " " << c.window;
    }
}

TEST_F(ControlSelectionTest, QueriesOfTheFirstSelectedAndViewportActivation) {
    RecordedLog log;
    const std::string tree = Insert("TREE", {7, 8, 0});
    auto vp = cad.Drawing().NewEntity<cadengine::ViewportEntity>();
    vp->width = 10, vp->height = 10;
    const std::string viewport = cad.Drawing().Add(std::move(vp))->HandleString();
    EXPECT_EQ(cad.Selection().GetSelectionInfo("BLKNAME"), ""); // nothing selected

    cad.Selection().SelectTwoStrings(tree, "FFFF");
    struct Case {
        const char* keyword;
        const char* text;
    };
    for (const Case& c : {Case{"BLKNAME", "TREE"}, Case{"TYPE", "VDINSERT"}, Case{"COUNT", "1"},
                          Case{"ACTIVATEVP", ""}, Case{"ACTIVEVIEW", ""}, Case{"NOPE", ""}})
        EXPECT_EQ(cad.Selection().GetSelectionInfo(c.keyword), c.text) << c.keyword;
    EXPECT_TRUE(log.Has("ACTIVATEVP needs a viewport"));
    EXPECT_TRUE(log.Has("the keyword \"NOPE\" is not known"));

    cad.Selection().doSelect("CLR", "");
    cad.Selection().SelectTwoStrings(viewport, viewport);
    EXPECT_EQ(cad.Selection().GetSelectionInfo("BLKNAME"), ""); // not an insert
    cad.Selection().GetSelectionInfo("ACTIVATEVP");
    EXPECT_EQ(cad.Selection().GetSelectionInfo("ACTIVEVIEW"), "YES");
    cad.Selection().GetSelectionInfo("CLEARVP");
    EXPECT_EQ(cad.Selection().GetSelectionInfo("ACTIVEVIEW"), "");
}

TEST_F(ControlSelectionTest, ListingOfOnePointNamesItsSurveyNode) {
    const std::string point = PointAt(1, 1, "SHOTS");
    struct Case {
        const char* node;
        bool cadMode;
        std::string line;
    };
    const Case cases[] = {
        {"", false, "SHOTS (handle:" + point + ")"},
        {"104", false, "SURVEY:104"},
        {"104", true, "POINT Layer:SHOTS (handle:" + point + ")"}, // a CAD selection mode lists the entity
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        cad.feedback = [&](const std::string& line) { lines.push_back(line); };
        cad.Selection().surveyNodeText = [&](const std::string&) { return std::string(c.node); };
        cad.Selection().cadSelectMode = c.cadMode;
        cad.Selection().doSelect("ALL", "");
        cad.Selection().ListSelection(cad.Click());
        EXPECT_EQ(lines, std::vector<std::string>{c.line}) << c.node << " " << c.cadMode;
    }
}

// The grids hold the drawing's selection exactly: cleared first, then the
// rows of what "Click" holds, one point alone as much as several, none when
// it holds nothing.
TEST_F(ControlSelectionTest, GridRowsFollowTheSelectionExactly) {
    const std::string a = PointAt(1, 1), b = PointAt(2, 2);
    std::vector<std::string> rows;
    cad.Selection().selectGridRow = [&](const std::string& h) { rows.push_back(h); };
    cad.Selection().clearGridRows = [&] { rows.push_back("cleared"); };
    cad.Selection().SelectTwoStrings(a, a);
    cad.Selection().MatchVDGridSelection();
    EXPECT_EQ(rows, (std::vector<std::string>{"cleared", a}));
    rows.clear();
    cad.Selection().SelectTwoStrings(a, b);
    cad.Selection().MatchVDGridSelection();
    EXPECT_EQ(rows, (std::vector<std::string>{"cleared", a, b}));
    rows.clear();
    cad.Selection().doSelect("CLR", "");
    cad.Selection().MatchVDGridSelection();
    EXPECT_EQ(rows, (std::vector<std::string>{"cleared"}));
}

} // namespace
