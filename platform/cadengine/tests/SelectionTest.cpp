/*
 * Checks which entities a selection set picks up from a drawing, and in what order, and how named
 * sets live in the document's list. The fixture builds lines, polylines and circles at large
 * survey coordinates through the document, then a test selects by window, crossing, filter or
 * point and compares entity pointers with an expected list. Comparisons are order-sensitive, so
 * the order in which entities are added is part of what is checked.
 */
#include "platform/cadengine/Document.h"

#include <gtest/gtest.h>

using namespace cadengine;

namespace {

// Survey-sized coordinates: the window is E 500000..500010, N 6000000..6000010.
constexpr double kWindowE = 500000.0;
constexpr double kWindowN = 6000000.0;

// A fresh Document backs each test, so handles, layers and sets do not carry over. The helpers
// take offsets from the window's lower-left corner, move the entity into the document and return
// the pointer that Add gives back.
struct SelectionFixture : ::testing::Test {
    Document doc;

    Entity* Line(double x1, double y1, double x2, double y2, const char* layer = "0") {
        auto e = doc.NewEntity<LineEntity>();
        e->start = {kWindowE + x1, kWindowN + y1, 0};
        e->end = {kWindowE + x2, kWindowN + y2, 0};
        e->layer = layer;
        return doc.Add(std::move(e));
    }
    // The bulge is 0 for each vertex, so segments are straight. There is no layer parameter: a
    // test that needs another layer edits the entity afterwards.
    Entity* Polyline(std::vector<Point3> offsets, bool closed = false) {
        auto e = doc.NewEntity<PolylineEntity>();
        for (Point3 p : offsets) e->vertices.push_back({{kWindowE + p.x, kWindowN + p.y, p.z}, 0.0});
        e->SetClosed(closed);
        return doc.Add(std::move(e));
    }
    Entity* Circle(double x, double y, double r) {
        auto e = doc.NewEntity<CircleEntity>();
        e->centre = {kWindowE + x, kWindowN + y, 0};
        e->radius = r;
        return doc.Add(std::move(e));
    }
    // Goes through Item rather than handles, so a deleted member would show up here as a null
    // pointer.
    std::vector<Entity*> Members(const SelectionSet& set) {
        std::vector<Entity*> out;
        for (size_t i = 0; i < set.Count(); ++i) out.push_back(set.Item(i));
        return out;
    }
};

} // namespace

TEST_F(SelectionFixture, WindowTakesWhollyInsideCrossingAlsoTakesWhatCrosses) {
    Entity* inside = Line(2, 2, 8, 8);
    Entity* crossing = Line(5, 5, 15, 5);
    Entity* outside = Line(20, 20, 30, 30);
    // Every vertex outside the window, yet its segment runs straight through it.
    Entity* passesThrough = Polyline({{-5, 5, 0}, {15, 5, 0}, {15, 20, 0}});
    // Its box overlaps the window but the line itself passes beside it.
    Entity* besideCorner = Line(8, 13, 13, 8);
    Entity* ringAround = Circle(5, 5, 20); // encloses the window, its curve never enters
    Entity* ringInside = Circle(5, 5, 2);

    SelectionSet& window = doc.SelectionSets().Add("W1");
    window.Select("W", {kWindowE, kWindowN, 0}, {kWindowE + 10, kWindowN + 10, 0});
    // The expected members stand in creation order, as they do for the crossing set below.
    EXPECT_EQ(Members(window), (std::vector<Entity*>{inside, ringInside}));

    SelectionSet& cross = doc.SelectionSets().Add("C1");
    cross.Select("C", {kWindowE + 10, kWindowN + 10, 0}, {kWindowE, kWindowN, 0}); // corners in either order
    EXPECT_EQ(Members(cross), (std::vector<Entity*>{inside, crossing, passesThrough, ringInside}));
    EXPECT_FALSE(cross.Contains(outside));
    // Points on this line satisfy x + y = 21, while the window reaches no more than 20, at its
    // corner (10, 10).
    EXPECT_FALSE(cross.Contains(besideCorner));
    // The window's corners lie about 7.07 from the circle's centre, well short of the radius 20,
    // so the curve passes outside them.
    EXPECT_FALSE(cross.Contains(ringAround));

    SelectionSet& none = doc.SelectionSets().Add("X");
    // A mode that is not known selects nothing and reports 0, although entities lie inside these
    // corners.
    EXPECT_EQ(none.Select("Q", {kWindowE, kWindowN, 0}, {kWindowE + 10, kWindowN + 10, 0}), 0u);
}

TEST_F(SelectionFixture, HiddenEntitiesAndLayersThatAreOffAreNotSelected) {
    Entity* shown = Line(1, 1, 2, 2);
    Entity* hidden = Line(1, 1, 3, 3);
    // The returned pointer is dropped because this line is kept out through its layer, not through
    // a change to itself.
    Line(1, 1, 4, 4, "SURVEY-OFF");
    doc.Edit(*hidden, [](Entity& e) { e.visible = false; });
    // Adding the line above must have created the layer, since the result of Find is dereferenced
    // unchecked. The lower-case name also shows that lookup ignores case.
    doc.Layers().Find("survey-off")->on = false;
    SelectionSet& set = doc.SelectionSets().Add("S");
    set.Select("W", {kWindowE, kWindowN, 0}, {kWindowE + 10, kWindowN + 10, 0});
    EXPECT_EQ(Members(set), (std::vector<Entity*>{shown}));
}

TEST_F(SelectionFixture, FiltersByTypeLayerAndExtendedProperty) {
    Entity* road = Line(0, 0, 1, 1, "ROAD");
    Entity* kerb = Polyline({{0, 0, 0}, {1, 0, 0}});
    // Spelled differently from the line's "ROAD", so the layer cases below prove that entity
    // layers match without regard to case.
    doc.Edit(*kerb, [](Entity& e) { e.layer = "Road"; });
    Entity* tagged = Polyline({{0, 2, 0}, {1, 2, 0}});
    doc.Edit(*tagged, [](Entity& e) { e.SetXData("POLYHANDLE", kXDataHandle, "1A"); });

    struct Case {
        const char* name;
        SelectionFilter filter;
        std::vector<Entity*> expected;
    };
    // An empty list or property name sets no condition, and conditions given together must all
    // hold. With type and layer, road fails on type and tagged on layer, which leaves kerb.
    const Case cases[] = {
        {"type", {{"VDPOLYLINE"}, {}, ""}, {kerb, tagged}},
        {"layer any case", {{}, {"road"}, ""}, {road, kerb}},
        {"type and layer", {{"VDPOLYLINE"}, {"ROAD"}, ""}, {kerb}},
        {"property", {{}, {}, "polyhandle"}, {tagged}},
        {"lower-case type name is no type", {{"vdline"}, {}, ""}, {}},
    };
    for (const auto& c : cases) {
        // The case name doubles as the set name, so a case starts with an empty set and inherits
        // no members from the one before.
        SelectionSet& set = doc.SelectionSets().Add(c.name);
        set.SelectFiltered(c.filter);
        EXPECT_EQ(Members(set), c.expected) << c.name;
    }
}

TEST_F(SelectionFixture, NamedSetsKeepMembersUntilClearedAndTheEngineSetStays) {
    // The engine's own set exists before anything is added, and the next line shows that it cannot
    // be removed.
    EXPECT_EQ(doc.SelectionSets().Count(), 1u);
    EXPECT_FALSE(doc.SelectionSets().Remove(SelectionSetList::kEngineSetName));
    SelectionSet& click = doc.SelectionSets().Add("Click");
    // Adding a name that exists in another case hands back the same set, not a second one.
    EXPECT_EQ(&doc.SelectionSets().Add("CLICK"), &click);
    EXPECT_EQ(doc.SelectionSets().Find("click"), &click);

    Entity* a = Line(0, 0, 1, 0);
    Entity* b = Line(0, 1, 1, 1);
    EXPECT_TRUE(click.Add(b));
    EXPECT_TRUE(click.Add(a));
    EXPECT_FALSE(click.Add(a));
    // Members keep the order in which they were added, b before a, not the order of the drawing.
    // The repeated add of a left no second entry.
    EXPECT_EQ(Members(click), (std::vector<Entity*>{b, a}));
    EXPECT_NEAR(click.Bounds().hi.y, kWindowN + 1, 1e-9);

    doc.Delete(b);
    // Deleting an entity leaves its slot in the set, so positions of later members do not shift.
    EXPECT_EQ(click.Count(), 2u);
    EXPECT_EQ(click.Item(0), nullptr); // a deleted member reads as nothing

    // Runs with a deleted member still in the set, so it has to pass over the empty slot. It
    // deletes a from the document as well as emptying the set.
    click.EraseMembers();
    EXPECT_EQ(click.Count(), 0u);
    EXPECT_EQ(doc.FindByHandle(a->GetHandle()), nullptr);
    EXPECT_TRUE(doc.SelectionSets().Remove("click"));
    EXPECT_EQ(doc.SelectionSets().Find("Click"), nullptr);
}

TEST_F(SelectionFixture, PickAtAPointTakesTheNearestWithinTolerance) {
    Entity* far = Line(0, 0, 10, 0);
    Entity* near = Line(0, 0.3, 10, 0.3);
    Entity* arcLike = Polyline({{0, 5, 0}, {10, 5, 0}});
    // The point is 0.1 from near and 0.2 from far. Both are within 0.5, so distance decides.
    EXPECT_EQ(doc.EntityAt({kWindowE + 5, kWindowN + 0.2, 0}, 0.5), near);
    EXPECT_EQ(doc.EntityAt({kWindowE + 5, kWindowN - 0.2, 0}, 0.5), far);
    // The closest candidates are 2.2 below and 2.5 above, both beyond the tolerance.
    EXPECT_EQ(doc.EntityAt({kWindowE + 5, kWindowN + 2.5, 0}, 0.5), nullptr);
    SelectionSet& set = doc.SelectionSets().Add("P");
    EXPECT_EQ(set.SelectAt({kWindowE + 5, kWindowN + 5.1, 0}, 0.5), 1u);
    EXPECT_EQ(set.Item(0), arcLike);
}
