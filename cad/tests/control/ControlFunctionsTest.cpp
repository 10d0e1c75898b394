// The control's selection functions with no screen: property changes undo as
// one group, a property that is not known changes nothing and is logged, a
// title-block outline moves its sheet's view with it, the clipboard block is
// named from the time of day and pasted where the user points, and the
// drawing order follows the selection.
#include "HeadlessControl.h"
#include "RecordedLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>

using cad::test::HeadlessControl;
using cad::test::RecordedLog;
using cadengine::Point3;

namespace {

// Answers every point input with the next point given, then cancels.
class GivenPoints final : public CADUtility {
public:
    explicit GivenPoints(std::vector<std::vector<double>> points) : points_(std::move(points)) {}
    // Each successful call uses up the front point, so the order of the list given to the
    // constructor is the order in which the inputs are answered. Once the list is empty the call
    // returns false and leaves the caller's point untouched, which stands for the user cancelling.
    bool GetPoint(const std::string&, std::vector<double>& point) override {
        if (points_.empty()) return false;
        point = points_.front();
        points_.erase(points_.begin());
        return true;
    }
    // The base point is ignored and the answer comes from the same list as GetPoint, so a test
    // need not know which kind of input the control asks for.
    bool GetPointFrom(const std::vector<double>&, const std::string& prompt,
                      std::vector<double>& p) override {
        return GetPoint(prompt, p);
    }
    bool GetCorner(const std::vector<double>&, const std::string& prompt, std::vector<double>& p) override {
        return GetPoint(prompt, p);
    }
    // A distance is refused without using up a point.
    bool GetDistance(const std::vector<double>&, const std::string&, double&) override { return false; }

private:
    std::vector<std::vector<double>> points_;
};

// Each test gets its own control and drawing. The tests hold handles and look the entity up again
// through At or As, so a check after an undo or an edit reads what the drawing holds then.
class ControlFunctionsTest : public ::testing::Test {
protected:
    cadengine::Entity* At(const std::string& h) { return cad.Drawing().FindByHandle(h); }
    template <class T> T* As(const std::string& h) { return cadengine::As<T>(At(h)); }
    // Clears the old selection first, so the handles given are the whole selection, added in the
    // order listed.
    void Select(const std::vector<std::string>& handles) {
        cad.doSelect("CLR", "");
        for (const std::string& h : handles) cad.Click().Add(At(h));
    }
    // Handles in the order of the model's entity list. The back of the drawing order comes first
    // and a newly added entity comes last, which is why the paste test takes back() to find what
    // was just made.
    std::vector<std::string> Order() {
        std::vector<std::string> handles;
        const auto& entities = cad.Drawing().Model().entities;
        for (size_t i = 0; i < entities.Count(); ++i) handles.push_back(entities.Item(i)->HandleString());
        return handles;
    }
    HeadlessControl cad;
};

TEST_F(ControlFunctionsTest, ColourAndLayerChangesUndoAsOneGroup) {
    const std::string line = cad.CREATEline({0, 0}, {1, 0}, "ROAD", 1);
    const std::string point = cad.CREATEpoint({2, 2}, "ROAD", 2);
    cad.ResetUndo();
    std::int32_t id = 0;
    // The id comes back through the reference, and the same id later names the group for both Undo
    // and Redo.
    cad.StartUndoGroup(id);
    Select({line, point});
    // "SELSET" in place of a handle applies the change to the whole selection; other tests pass a
    // single handle there.
    cad.ChangeProperty("SELSET", "COL", "5", false);
    cad.doSelectionFunction(16, "KERB");
    EXPECT_EQ(At(line)->colour, 5);
    EXPECT_EQ(At(point)->layer, "KERB");
    ASSERT_TRUE(cad.Drawing().Layers().Find("KERB")); // the new layer is made

    cad.UndoStack().Undo(id);
    EXPECT_EQ(At(line)->colour, 1);
    EXPECT_EQ(At(point)->colour, 2);
    EXPECT_EQ(At(line)->layer, "ROAD");
    EXPECT_EQ(At(point)->layer, "ROAD");
    cad.UndoStack().Redo(id);
    EXPECT_EQ(At(point)->colour, 5);
    EXPECT_EQ(At(line)->layer, "KERB");
}

TEST_F(ControlFunctionsTest, PropertyNotKnownOrNotForTheEntityChangesNothing) {
    const std::string poly = [&] {
        bool closed = false;
        return cad.CREATEpoly({{0, 0}, {5, 0}}, "S", 2, "", closed, "");
    }();
    struct Case {
        const char* handle;
        const char* change;
        const char* logged; // "" when nothing is logged
    };
    // An empty handle stands for the polyline made above, whose handle is known only at run time.
    const Case cases[] = {
        {"", "NOPE", "the property \"NOPE\" is not known"},
        {"", "TXT", ""},         // a text's property on a polyline
        {"", "ORIEN", ""},       // an insert's
        {"FFFF", "COL", "FFFF"}, // no such entity
    };
    for (const Case& c : cases) {
        // A new log for each case, so a line recorded for an earlier case cannot satisfy or spoil
        // this one.
        RecordedLog log;
        // The value 9 differs from the polyline's colour 2, so a change that wrongly reached the
        // colour would show.
        cad.ChangeProperty(*c.handle ? c.handle : poly, c.change, "9", false);
        const auto* pl = As<cadengine::PolylineEntity>(poly);
        ASSERT_TRUE(pl) << c.change;
        EXPECT_EQ(pl->colour, 2) << c.change;
        if (!*c.logged) {
            EXPECT_TRUE(log.lines.empty()) << c.change;
            continue;
        }
        EXPECT_TRUE(log.Has(c.logged)) << c.change;
    }
}

TEST_F(ControlFunctionsTest, OutlineTakesItsSheetsLargestViewport) {
    cadengine::Document& doc = cad.Drawing();
    cadengine::Layout& sheet = doc.Tables().AddLayout("Sheet1");
    // The document owns the viewport once it is added; the returned pointer is kept only to read
    // its view centre after the move.
    auto viewport = [&](double size, Point3 centre) {
        auto vp = doc.NewEntity<cadengine::ViewportEntity>();
        vp->width = vp->height = size, vp->viewCentre = centre;
        return doc.Add(std::move(vp), &sheet.entities);
    };
    cadengine::ViewportEntity* large = viewport(200, {100, 100, 0});
    cadengine::ViewportEntity* small = viewport(50, {10, 10, 0});
    bool closed = true;
    const std::string outline =
        cad.CREATEpoly({{0, 0}, {10, 0}, {10, 10}}, "$TBOUTLINE-A1", 7, "", closed, "");
    // The outline's tag names the layout whose viewport follows it. Without the tag nothing here
    // would link the outline to Sheet1.
    doc.Edit(*At(outline), [](cadengine::Entity& e) { e.tag = "Sheet1"; });
    const std::string other = cad.CREATEpoly({{0, 0}, {1, 1}}, "ROAD", 7, "", closed, "");

    Select({outline, other});
    cad.MoveSelection(10, 5);
    EXPECT_EQ(As<cadengine::PolylineEntity>(outline)->vertices[1].point, (Point3{20, 5, 0}));
    EXPECT_EQ(As<cadengine::PolylineEntity>(other)->vertices[1].point, (Point3{11, 6, 0}));
    // The move of (10, 5) takes the larger viewport's centre from (100, 100) to (110, 105), while
    // the smaller one on the same sheet stays at (10, 10).
    EXPECT_EQ(large->viewCentre, (Point3{110, 105, 0}));
    EXPECT_EQ(small->viewCentre, (Point3{10, 10, 0}));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Only x is not a number, yet the valid y of 5 must not be applied either.
    cad.MoveSelection(nan, 5); // refused: nothing moves
    EXPECT_EQ(As<cadengine::PolylineEntity>(other)->vertices[1].point, (Point3{11, 6, 0}));
    EXPECT_EQ(large->viewCentre, (Point3{110, 105, 0}));
}

TEST_F(ControlFunctionsTest, CopyNamesTheBlockByTheTimeOfDayAndPastePlacesIt) {
    // Two points for three pastes: the first takes (50, 60), the exploded one (70, 80), and the
    // last finds the list empty.
    GivenPoints points({{50, 60, 0}, {70, 80, 0}});
    cad.utility = &points;
    const std::string a = cad.CREATEpoint({1, 1}, "P", 1);
    const std::string b = cad.CREATEline({1, 1}, {2, 2}, "P", 1);
    Select({a, b});

    cad.Copy(false); // the originals stay
    const std::string first = cad.ClipboardBlockName();
    std::smatch tenths;
    ASSERT_TRUE(std::regex_match(first, tenths, std::regex("SYM([0-9]+)"))) << first;
    // A day has 24 * 3600 * 10 = 864000 tenths of a second, so the number in the name stays below
    // that.
    EXPECT_LT(std::stol(tenths[1]), 24L * 3600 * 10);
    EXPECT_NE(At(a), nullptr);
    Select({a, b});
    // Blocks named for this tenth and the next 50 stand in the way: the copy's
    // name takes an "A" rather than replace one of them.
    const long now = std::stol(tenths[1]);
    // The 51 names cover about five seconds, so the next copy meets a taken name even if the clock
    // has moved on a little.
    for (long t = now; t <= now + 50; ++t)
        cad.Drawing().Tables().AddBlock("SYM" + std::to_string(t), {0, 0, 0});
    cad.Copy(false);
    const std::string second = cad.ClipboardBlockName();
    EXPECT_TRUE(std::regex_match(second, std::regex("SYM[0-9]+A"))) << second;
    EXPECT_TRUE(cad.Drawing().FindBlock(first));

    const size_t before = cad.Drawing().Model().entities.Count();
    cad.Paste("PASTED", false);
    ASSERT_EQ(cad.Drawing().Model().entities.Count(), before + 1);
    auto* insert = cadengine::As<cadengine::InsertEntity>(At(Order().back()));
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(insert->blockName, cad.ClipboardBlockName());
    EXPECT_EQ(insert->insertion, (Point3{50, 60, 0}));
    EXPECT_EQ(insert->layer, "PASTED");

    cad.Paste("", true); // exploded: the two entities, moved to the point
    // One insert from the first paste plus the two separate entities of this one make three more
    // than before.
    ASSERT_EQ(cad.Drawing().Model().entities.Count(), before + 3);
    EXPECT_EQ(cadengine::As<cadengine::InsertEntity>(At(Order().back())), nullptr);

    cad.Paste("", false); // the user gives no point: nothing
    EXPECT_EQ(cad.Drawing().Model().entities.Count(), before + 3);
}

TEST_F(ControlFunctionsTest, PasteBeforeAnyCopyOrWithoutPointInputDoesNothing) {
    GivenPoints points({{50, 60, 0}});
    cad.utility = &points;
    // A point is available here, so it is the lack of a copied block that stops the paste.
    cad.Paste("", false);
    EXPECT_EQ(cad.Drawing().Model().entities.Count(), 0u);

    Select({cad.CREATEpoint({1, 1}, "P", 1)});
    cad.Copy(true); // cut
    EXPECT_EQ(cad.Drawing().Model().entities.Count(), 0u);
    // Now a block has been cut but there is no one to ask for a point, the reverse of the first
    // case.
    cad.utility = nullptr;
    cad.Paste("", false);
    EXPECT_EQ(cad.Drawing().Model().entities.Count(), 0u);
}

TEST_F(ControlFunctionsTest, DrawingOrderFollowsTheSelection) {
    const std::string a = cad.CREATEpoint({0, 0}, "P", 1);
    const std::string b = cad.CREATEpoint({1, 1}, "P", 1);
    const std::string c = cad.CREATEpoint({2, 2}, "P", 1);
    Select({c});
    // True sends the selection to the start of the list, so a, b, c becomes c, a, b.
    cad.ToBack(true);
    EXPECT_EQ(Order(), (std::vector<std::string>{c, a, b}));
    Select({c, a});
    // False sends it to the end instead: c and a pass b and keep their order, giving b, c, a.
    cad.ToBack(false);
    EXPECT_EQ(Order(), (std::vector<std::string>{b, c, a}));
}

} // namespace
