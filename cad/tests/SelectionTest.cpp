// Selection: doSelect by keyword, the pick box, triangle selection, the point
// menu, single-object acceptance, the listing and the selection queries.
#include "cad/ui/CADctrlWidget.h"
#include "platform/headless/AnswerQueue.h"
#include "testsupport/RecordingFakes.h"

#include <gtest/gtest.h>

using namespace cad;
using cadengine::Point3;

namespace {

// Fills a drawing through the control's CREATE calls and checks which entities end up in a
// selection set. The keyword, pick-box and triangle calls change the click set, which
// GetSelectionInfo then reports on as text. The point menu and the single-object rule instead cut
// down a set that the test builds and passes in. The click set keeps its content between calls, so
// a test that needs a fresh start clears it with CLR.
class SelectionTest : public ::testing::Test {
protected:
    // Only x and y reach the control; z is dropped. The returned string is the new entity's
    // handle, which tests look up or compare with query results.
    std::string Line(Point3 a, Point3 b, const char* layer = "0") {
        return cad.Control().CREATEline({a.x, a.y}, {b.x, b.y}, layer, 1);
    }
    std::string PointAt(double x, double y, const char* layer = "0") {
        return cad.Control().CREATEpoint({x, y}, layer, 7);
    }
    size_t SetCount() { return cad.Control().Drawing().SelectionSets().Count(); }
    CADctrlWidget cad;
};

TEST_F(SelectionTest, KeywordsByLayerTypeAndWindow) {
    PointAt(5, 5, "roads");
    PointAt(6, 6, "ROADS2");
    Line({4, 4}, {20, 4}, "KERBS"); // runs out of the window 0,0 - 10,10
    cad.Control().Drawing().Tables().AddBlock("TREE", {0, 0, 0});
    auto insert = cad.Control().Drawing().NewEntity<cadengine::InsertEntity>();
    insert->blockName = "TREE", insert->insertion = {50, 50, 0};
    cad.Control().Drawing().Add(std::move(insert));
    struct Case {
        const char* keyword;
        const char* param;
        int count;
    };
    // Layer names match whole and in any letter case: ",ROADS," takes the point on "roads" but not
    // the one on "ROADS2". The line from x = 4 to 20 crosses the window edge at 10, so WINDOW
    // counts it with both points (3), JUSTWINDOW leaves it out (2) and XWINDOW keeps it alone (1).
    // JUSTWINDOW also gets its corners in reverse order, which must give the same window.
    const Case cases[] = {
        {"LAYER", ",ROADS,", 1},
        {"LAYER", ",ROADS,KERBS,", 2},
        {"ENTTYPES", ",INSERT,", 1},
        {"ALL", "", 4},
        {"ALLBARTEXT", "", 4},
        {"WINDOW", "0,0,0,10,10,0", 3},
        {"JUSTWINDOW", "10,10,0,0,0,0", 2},
        {"XWINDOW", "0,0,0,10,10,0", 1},
        {"SOMETHING", "", 0},
        {"CLR", "", 0},
    };
    // The cases run on one control without clearing in between: ALL selects 4 and WINDOW then
    // gives 3, so these keywords replace the earlier selection instead of adding to it.
    for (const Case& c : cases)
        EXPECT_EQ(cad.Control().Selection().doSelect(c.keyword, c.param), c.count) << c.keyword << c.param;
    EXPECT_EQ(SetCount(), 2u); // the engine's own set and an empty "Click"
    cad.Control().Selection().doSelect("XWINDOW", "0,0,0,10,10,0");
    EXPECT_EQ(cad.Control().Selection().GetSelectionInfo("TYPE"), "VDLINE"); // the line that runs out stays
}

TEST_F(SelectionTest, MalformedWindowSelectsNothingWithALogLine) {
    vn::test::RecordingProgramLog log;
    // This point lies inside the well-formed window 0,0 - 10,10, so a count of zero comes from the
    // bad text and not from an empty drawing.
    PointAt(1, 1);
    EXPECT_EQ(cad.Control().Selection().doSelect("WINDOW", "0,0,0,x,10,0"), 0);
    EXPECT_EQ(cad.Control().Selection().doSelect("WINDOW", "0,0"), 0);
    bool named = false;
    // The log must quote the rejected window text, so that a user can find the bad number; the
    // window with too few numbers is checked by its count alone.
    for (const auto& entry : log.entries)
        named = named || entry.text.find("0,0,0,x,10,0") != std::string::npos;
    EXPECT_TRUE(named);
}

TEST_F(SelectionTest, InverseSelectsTheComplement) {
    std::vector<std::string> all;
    for (int i = 0; i < 10; ++i) all.push_back(PointAt(i, i));
    cad.Control().Selection().doSelect("CLR", "");
    // Fills the click set directly with the first three of ten points, so the inverse has to hold
    // the other seven and must no longer contain the first.
    for (int i = 0; i < 3; ++i) cad.Control().Click().Add(cad.Control().Drawing().FindByHandle(all[i]));
    EXPECT_EQ(cad.Control().Selection().doSelect("INVERSE", ""), 7);
    EXPECT_FALSE(cad.Control().Click().Contains(cad.Control().Drawing().FindByHandle(all[0])));
    // No set named "oldClick" may stay in the drawing after the inversion.
    EXPECT_EQ(cad.Control().Drawing().SelectionSets().Find("oldClick"), nullptr);
}

TEST_F(SelectionTest, PickBoxAddsAndFiltersByType) {
    cad.resize(400, 300);
    cad.show();
    cad.Control().Views().SetScreenExtents(0, 0, 40, 30); // 0.1 a pixel: the box is 0.5 each way
    Line({0, 10}, {20, 10});
    double height = 1;
    std::string code = "E";
    const std::string text =
        cad.Control().CREATEtext({10.2, 10}, "T", height, 0, code, "", "", 7, "", false, "");
    const std::string far = PointAt(30, 30);
    // Selected beforehand and far outside the pick box, this point shows that a pick keeps what
    // was there: the far point, the line through (10,10) and the text 0.2 to the right make 3.
    cad.Control().Click().Add(cad.Control().Drawing().FindByHandle(far));
    EXPECT_EQ(cad.Control().Selection().cadSelect({10, 10}, ""), 3); // added to what was selected
    // Picks accumulate, so without this clear the filtered count would include the three entities
    // from before. The line is still within the box, and only the type filter keeps it out.
    cad.Control().Selection().doSelect("CLR", "");
    EXPECT_EQ(cad.Control().Selection().cadSelect({10, 10}, "VDTEXT"), 1);
    EXPECT_EQ(cad.Control().Selection().GetSelectionInfo("HANDLE"), text);
}

TEST_F(SelectionTest, TriangleSelectionAndItsInverse) {
    for (int i = 1; i <= 5; ++i) {
        auto face = cad.Control().Drawing().NewEntity<cadengine::Face3DEntity>();
        // The last corner repeats the third, which makes a triangle of the four-cornered face.
        face->corners = {{{double(i), 0, 0}, {double(i) + 1, 0, 0}, {double(i), 1, 0}, {double(i), 1, 0}}};
        // AddToSelection finds a face by this tag, not by its handle.
        face->tag = std::to_string(i);
        cad.Control().Drawing().Add(std::move(face));
    }
    cad.Control().Selection().AddToSelection(1, "2");
    cad.Control().Selection().AddToSelection(1, "4");
    EXPECT_EQ(cad.Control().Selection().GetSelectionInfo("COUNT"), "2");
    // Mode 2 inverts: of tags 1 to 5 with 2 and 4 selected, 1, 3 and 5 remain, and TAG reports the
    // first of them. Mode -1 below clears the set, after which COUNT is an empty string and not
    // "0".
    cad.Control().Selection().AddToSelection(2, "");
    EXPECT_EQ(cad.Control().Selection().GetSelectionInfo("COUNT"), "3");
    EXPECT_EQ(cad.Control().Selection().GetSelectionInfo("TAG"), "1");
    cad.Control().Selection().AddToSelection(-1, "");
    EXPECT_EQ(cad.Control().Selection().GetSelectionInfo("COUNT"), "");
}

TEST_F(SelectionTest, PointMenuTakesTheScriptedAnswerOrTheFirst) {
    const std::string a = PointAt(1, 1), b = PointAt(2, 2), c = PointAt(3, 3);
    cad.Control().Selection().surveyNodeDescription = [](const std::string& h) {
        return "Shot " + h + ":KERB";
    };
    // In headless mode the menu takes its choice from the answer queue and does not wait for a
    // user.
    vn::ui::SetHeadless(true);
    struct Case {
        std::vector<std::string> answers;
        std::string kept;
    };
    // Answers count from 1, so "2" keeps the second point. An empty queue and the out-of-range "9"
    // both fall back to the first.
    for (const Case& k : {Case{{"2"}, b}, Case{{}, a}, Case{{"9"}, a}}) {
        vn::ui::AnswerQueue::Instance().Set(k.answers);
        cadengine::SelectionSet& set = cad.Control().Drawing().SelectionSets().Add("hits");
        // Each round uses the same set name, so the set is emptied before the three points go in.
        set.Clear();
        for (const std::string& h : {a, b, c}) set.Add(cad.Control().Drawing().FindByHandle(h));
        cad.Control().Selection().MultiSelectMenu(set);
        ASSERT_EQ(set.Count(), 1u);
        EXPECT_EQ(set.Item(0)->HandleString(), k.kept);
    }
    vn::ui::SetHeadless(false);
}

TEST_F(SelectionTest, SingleObjectPrefersAnythingToAViewport) {
    cadengine::Document& doc = cad.Control().Drawing();
    auto vp = doc.NewEntity<cadengine::ViewportEntity>();
    vp->width = 10, vp->height = 10;
    cadengine::Entity* viewport = doc.Add(std::move(vp));
    double height = 1;
    std::string code = "E";
    const std::string text = cad.Control().CREATEtext({0, 0}, "T", height, 0, code, "", "", 7, "", false, "");
    bool closed = false;
    cad.Control().CREATEpoly({{0, 0}, {1, 1}}, "0", 1, "", closed, "");
    cadengine::SelectionSet& set = doc.SelectionSets().Add("hits");
    set.Add(viewport);
    // Starts at 1 because the viewport, added to the drawing first, is entity 0 and already in the
    // set. With the viewport in front, the expected text is the first entity of another kind,
    // ahead of the polyline.
    for (size_t i = 1; i < doc.Model().entities.Count(); ++i) set.Add(doc.Model().entities.Item(i));
    cad.Control().Selection().AcceptSingleObject(set);
    ASSERT_EQ(set.Count(), 1u);
    EXPECT_EQ(set.Item(0)->HandleString(), text);
}

TEST_F(SelectionTest, ListingAndQueries) {
    // With nothing selected, COUNT is blank while TOTALCOUNT is "0", so callers cannot treat the
    // two alike.
    EXPECT_EQ(cad.Control().Selection().GetSelectionInfo("COUNT"), "");
    EXPECT_EQ(cad.Control().Selection().GetSelectionInfo("TOTALCOUNT"), "0");
    EXPECT_EQ(cad.Control().Selection().GetSelectionInfo("PAPERSPACE"), "");
    EXPECT_EQ(cad.Control().Selection().GetSelectionInfo("HASSELTRIS"), "False");
    std::vector<std::string> lines;
    cad.Control().feedback = [&](const std::string& line) { lines.push_back(line); };
    const std::string line = Line({0, 0}, {10, 5}, "ROADS");
    PointAt(2, 1, "POINTS");
    cad.Control().Selection().doSelect("ALL", "");
    cad.Control().Selection().ListSelection(cad.Control().Click());
    // One heading and one line for each of the two entities. The assertion stops the test before
    // lines are indexed that may not exist.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Selection List :2");
    EXPECT_EQ(lines[1], "1/2=LINE Layer:ROADS (handle:" + line + ")");
    // The point at (2,1) lies within the line's box from (0,0) to (10,5), so the line alone fixes
    // size, centre and origin.
    EXPECT_EQ(cad.Control().Selection().GetSelectionInfo("SIZE"), "10.000,5.000");
    EXPECT_EQ(cad.Control().Selection().GetSelectionInfo("CENTRE"), "5.000,2.500");
    EXPECT_EQ(cad.Control().Selection().GetSelectionInfo("ORIGIN"), "0.000,0.000");
    EXPECT_EQ(cad.Control().Selection().GetSelectionInfo("LAYER"), "ROADS");
    EXPECT_EQ(cad.Control().Selection().GetSelectionInfo("HASPLOTGRID"), "False");
    std::vector<double> at;
    EXPECT_TRUE(
        cad.Control().Selection().GetSelectionInsertionPoint(at)); // the point: a line has no location
    EXPECT_EQ(at, (std::vector<double>{2, 1}));
    // Giving the same handle twice is accepted, but one unknown handle makes the whole call fail.
    EXPECT_TRUE(cad.Control().Selection().SelectTwoStrings(line, line));
    EXPECT_FALSE(cad.Control().Selection().SelectTwoStrings(line, "FFFF"));
}

} // namespace
