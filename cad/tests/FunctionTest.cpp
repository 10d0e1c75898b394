// Selection functions and property changes: the numbered operations on the
// selection, the named property changes, moving every kind of entity, the
// clipboard block and drawing order.
#include "cad/ui/CADctrlWidget.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/headless/PickQueue.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cad;
using cadengine::Point3;

namespace {

class FunctionTest : public ::testing::Test {
protected:
    // Looks the entity up afresh on each call, so the tests keep handles and not pointers, and a
    // null result is how they see that an entity has been deleted.
    cadengine::Entity* At(const std::string& h) { return cad.Control().Drawing().FindByHandle(h); }
    template <class T> T* As(const std::string& h) { return cadengine::As<T>(At(h)); }
    // Replaces the selection: it is emptied first, then the entities are added in the order given.
    // Each handle must exist, since a failed lookup would be handed on as null.
    void Select(const std::vector<std::string>& handles) {
        cad.Control().Selection().doSelect("CLR", "");
        for (const std::string& h : handles) cad.Control().Click().Add(At(h));
    }
    CADctrlWidget cad;
};

TEST_F(FunctionTest, RotateClockwiseByDegreesMinutesSeconds) {
    const std::string p = cad.Control().CREATEpoint({110, 200}, "P", 1);
    Select({p});
    // The argument holds the centre as x, y, z and then the angle with minutes and seconds packed
    // after the point: 90.3000 is 90 degrees 30 minutes, so 90.5 degrees and not 90.3. The point
    // starts 10 units to the right of the centre and ends just left of straight below it, near
    // (99.913, 190.000).
    cad.Control().Selection().doSelectionFunction(6, "100,200,0,90.3000");
    const double a = -(90.5 * cadengine::kPi / 180.0); // 90 degrees 30 minutes, clockwise
    const Point3 got = As<cadengine::PointEntity>(p)->position;
    EXPECT_NEAR(got.x, 100 + 10 * std::cos(a), 1e-9);
    EXPECT_NEAR(got.y, 200 + 10 * std::sin(a), 1e-9);
}

TEST_F(FunctionTest, CopyMirrorEmptyDeleteAndExplode) {
    const std::string line = cad.Control().CREATEline({0, 0}, {1, 0}, "L", 1);
    Select({line});
    // Code 9 copies by the given displacement. The original keeps its place and the copy is added
    // behind it, which is why it is read at position 1.
    cad.Control().Selection().doSelectionFunction(9, "5,0,0");
    EXPECT_EQ(As<cadengine::LineEntity>(line)->start, (Point3{0, 0, 0}));
    EXPECT_EQ(cad.Control().Drawing().Model().entities.Count(), 2u);
    auto* copy = cadengine::As<cadengine::LineEntity>(cad.Control().Drawing().Model().entities.Item(1));
    EXPECT_EQ(copy->start, (Point3{5, 0, 0}));

    // The line is selected again so that the mirror works on the original alone, whatever the copy
    // left selected.
    Select({line});
    cad.Control().Selection().doSelectionFunction(
        8, "0,10,0,1,10,0,N"); // mirror about y = 10, keeping the original
    EXPECT_EQ(cad.Control().Drawing().Model().entities.Count(), 3u);
    EXPECT_NE(At(line), nullptr);

    // Code 11 empties the selection and leaves the drawing alone, while code 12 below deletes the
    // selected entities themselves.
    cad.Control().Selection().doSelectionFunction(11, "");
    EXPECT_EQ(cad.Control().Click().Count(), 0u);
    EXPECT_EQ(cad.Control().Drawing().Model().entities.Count(), 3u);

    Select({line});
    cad.Control().Selection().doSelectionFunction(12, "");
    EXPECT_EQ(At(line), nullptr);

    struct Case {
        double radius;
        size_t vertices;
    };
    // The radii are chosen by circumference: 100 units give 21 vertices and 1 unit still gives 5,
    // so the number of vertices grows with the size but a tiny circle keeps a usable shape.
    for (const Case& c : {Case{100 / (2 * cadengine::kPi), 21}, Case{1 / (2 * cadengine::kPi), 5}}) {
        const std::string circle = cad.Control().CREATEcircle({0, 0}, c.radius, "C", 3);
        Select({circle});
        // Counted with the circle already in the drawing. Exploding removes the circle and appends
        // one polyline, so the total stays the same and the new entity sits at the last position,
        // before - 1.
        const size_t before = cad.Control().Drawing().Model().entities.Count();
        cad.Control().Selection().doSelectionFunction(3, "");
        EXPECT_EQ(At(circle), nullptr);
        ASSERT_EQ(cad.Control().Drawing().Model().entities.Count(), before);
        auto* pl = cadengine::As<cadengine::PolylineEntity>(
            cad.Control().Drawing().Model().entities.Item(before - 1));
        ASSERT_NE(pl, nullptr);
        EXPECT_EQ(pl->vertices.size(), c.vertices) << c.radius;
    }
}

TEST_F(FunctionTest, ColourLayerAndTriangleCodes) {
    const std::string face = [&] {
        auto f = cad.Control().Drawing().NewEntity<cadengine::Face3DEntity>();
        // The tag holds the triangle's number as text; it is the 17 that reaches the
        // TriangleChange callback below.
        f->tag = "17";
        return cad.Control().Drawing().Add(std::move(f))->HandleString();
    }();
    std::vector<std::pair<int, int>> events;
    cad.Control().TriangleChange = [&](std::int16_t& code, std::int32_t& triangle) {
        events.emplace_back(code, triangle);
    };
    // The face is selected once for all the codes that follow, so the selection has to survive the
    // move to a layer that is switched off. Code 2 could not bring the triangle back otherwise.
    Select({face});
    cad.Control().Selection().doSelectionFunction(1, "");
    EXPECT_EQ(At(face)->layer, "$DTM-OFF");
    EXPECT_FALSE(cad.Control().Drawing().Layers().Find("$DTM-OFF")->on);
    cad.Control().Selection().doSelectionFunction(2, "");
    EXPECT_EQ(At(face)->layer, "$DTM-ON");
    // Each event pairs the code that was run with the triangle's number, in the order of the
    // calls.
    EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{1, 17}, {2, 17}}));
    cad.Control().Selection().doSelectionFunction(15, "4");
    EXPECT_EQ(At(face)->colour, 4);
    cad.Control().Selection().doSelectionFunction(16, "SURFACE");
    EXPECT_EQ(At(face)->layer, "SURFACE");
    // The survey side supplies the colour of a material, here 3 + 100 = 103. The material number
    // is stored on the face as extended data as well, because the colour alone does not tell which
    // material was chosen.
    cad.Control().Functions().survey.materialColour = [](int material) { return material + 100; };
    cad.Control().Selection().doSelectionFunction(4, "3");
    EXPECT_EQ(At(face)->colour, 103);
    EXPECT_EQ(At(face)->FindXData("VRML-MATERIAL")->value, "3");
}

// Code 17 lays a line style of the library's table on the selected polylines
// and leaves other kinds as they are; an empty name is the continuous line.
TEST_F(FunctionTest, LineStyleCodeStylesTheSelectedPolylinesOnly) {
    // The first row holds the column names and the values arrive as text. The style is asked for
    // as "dashed" but stored as "DASHED", so names match without regard to case, and its row gives
    // type 2, weight 3 and scale 0.5.
    cad.Control().Styles().lineStyleRows = [] {
        return cad::StyleRows{{"Name", "Type", "Weight", "Scale"}, {"DASHED", "2", "3", "0.5"}};
    };
    bool closed = false;
    const std::string poly = cad.Control().CREATEpoly({{0, 0, 0}, {5, 0, 0}}, "S", 2, "", closed, "");
    const std::string line = cad.Control().CREATEline({0, 1, 0}, {5, 1, 0}, "S", 2);
    // The line's type is noted beforehand, so the check says that it is unchanged without assuming
    // a default.
    const int lineType = At(line)->lineType;
    Select({poly, line});
    cad.Control().Selection().doSelectionFunction(17, "dashed");
    EXPECT_EQ(At(poly)->lineType, 2);
    EXPECT_EQ(At(poly)->lineWeight, 3);
    EXPECT_DOUBLE_EQ(At(poly)->lineTypeScale, 0.5);
    EXPECT_EQ(At(line)->lineType, lineType);
    cad.Control().Selection().doSelectionFunction(17, "");
    EXPECT_EQ(At(poly)->lineType, 0);
    EXPECT_DOUBLE_EQ(At(poly)->lineTypeScale, 1.0);
}

TEST_F(FunctionTest, PropertyChangesByHandleAndOverTheSelection) {
    cad.Control().Drawing().Tables().TextStyles().Ensure("RED").tag = "2.5,1";
    double height = 1;
    std::string code = "E";
    const std::string text =
        cad.Control().CREATEtext({0, 0, 10}, "10.00", height, 0, code, "RED", "T", 5, "$Z", false, "");
    bool closed = false;
    const std::string poly = cad.Control().CREATEpoly({{0, 0, 1}, {5, 0, 2}}, "S", 2, "", closed, "");
    Select({text, poly});
    cad.Control().ChangeProperty("SELSET", "COL", "3", false);
    EXPECT_EQ(At(text)->colour, 5); // its style has a colour of its own
    EXPECT_EQ(At(poly)->colour, 3);

    // With this hook in place SETZ does two things to a text: it sets the height of the insertion
    // and replaces the wording with what the hook returns. The label therefore cannot go on
    // showing the old 10.00 after the level has become 12.5.
    cad.Control().Functions().survey.textFormula = [](const std::string&, const std::string&) {
        return std::string("12.50");
    };
    cad.Control().ChangeProperty(text, "SETZ", "12.5", false);
    EXPECT_EQ(As<cadengine::TextEntity>(text)->insertion.z, 12.5);
    EXPECT_EQ(As<cadengine::TextEntity>(text)->text, "12.50");
    cad.Control().ChangeProperty("SELSET", "ADDZ", "1", false);
    EXPECT_EQ(As<cadengine::PolylineEntity>(poly)->vertices[1].point.z, 3);

    const std::string symbolLike = [&] {
        auto i = cad.Control().Drawing().NewEntity<cadengine::InsertEntity>();
        return cad.Control().Drawing().Add(std::move(i))->HandleString();
    }();
    // The angle is stored exactly as given, in radians and with no change of sign.
    cad.Control().ChangeProperty(symbolLike, "ORIEN", "1.5708", false);
    EXPECT_DOUBLE_EQ(As<cadengine::InsertEntity>(symbolLike)->rotation, 1.5708);
    // A negative size from the formula is not a usable scale, so the insert must keep the scale of
    // 1 it was created with.
    cad.Control().Functions().survey.sizeOfFormula = [](const std::string&, const std::string&) {
        return -1.0;
    };
    cad.Control().ChangeProperty(symbolLike, "SIZE", "F", false);
    EXPECT_DOUBLE_EQ(As<cadengine::InsertEntity>(symbolLike)->xScale, 1.0);
    cad.Control().ChangeProperty(poly, "TXT", "nothing", false); // wrong type: unchanged
    cad.Control().ChangeProperty("FFFF", "DEL", "", false);      // no entity: nothing
    cad.Control().ChangeProperty(poly, "DEL", "", false);
    EXPECT_EQ(At(poly), nullptr);
}

// "MOVE" on a polyline lays it on its string's points; a polyline whose string
// the survey side cannot find keeps its vertices.
TEST_F(FunctionTest, MovedPolylineFollowsItsStringOrStaysWhenNoneIsFound) {
    bool closed = false;
    const std::string poly = cad.Control().CREATEpoly({{0, 0, 1}, {5, 0, 2}}, "S", 2, "", closed, "");
    // The hook captures this vector by reference, so filling it later changes what the survey side
    // answers. While it is empty the string counts as not found and the two vertices stay;
    // afterwards the three points replace them all, and the vertex count changes with them.
    std::vector<Point3> string;
    cad.Control().Functions().survey.stringVertices = [&](const std::string&) { return string; };
    cad.Control().ChangeProperty(poly, "MOVE", "", false);
    ASSERT_EQ(As<cadengine::PolylineEntity>(poly)->vertices.size(), 2u);
    EXPECT_EQ(As<cadengine::PolylineEntity>(poly)->vertices[1].point, (Point3{5, 0, 2}));
    string = {{1, 1, 1}, {2, 2, 2}, {3, 1, 0}};
    cad.Control().ChangeProperty(poly, "MOVE", "", false);
    ASSERT_EQ(As<cadengine::PolylineEntity>(poly)->vertices.size(), 3u);
    EXPECT_EQ(As<cadengine::PolylineEntity>(poly)->vertices[2].point, (Point3{3, 1, 0}));
}

TEST_F(FunctionTest, MoveSelectionMovesEveryKind) {
    const std::string line = cad.Control().CREATEline({0, 0}, {1, 0}, "L", 1);
    const std::string point = cad.Control().CREATEpoint({2, 2}, "P", 1);
    const std::string circle = cad.Control().CREATEcircle({3, 3}, 1, "C", 1);
    // The arc is put straight into the drawing. Like the other kinds it must shift by 10 in x and
    // 20 in y, with z left alone.
    auto arc = cad.Control().Drawing().NewEntity<cadengine::ArcEntity>();
    arc->centre = {4, 4, 0}, arc->radius = 1, arc->endAngle = 1;
    const std::string arcHandle = cad.Control().Drawing().Add(std::move(arc))->HandleString();
    Select({line, point, circle, arcHandle});
    cad.Control().Selection().MoveSelection(10, 20);
    EXPECT_EQ(As<cadengine::LineEntity>(line)->end, (Point3{11, 20, 0}));
    EXPECT_EQ(As<cadengine::PointEntity>(point)->position, (Point3{12, 22, 0}));
    EXPECT_EQ(As<cadengine::CircleEntity>(circle)->centre, (Point3{13, 23, 0}));
    EXPECT_EQ(As<cadengine::ArcEntity>(arcHandle)->centre, (Point3{14, 24, 0}));
}

TEST_F(FunctionTest, CopyPasteThroughAClipboardBlockAndDrawingOrder) {
    // Headless mode lets Paste take its insertion point from the pick queue. The first Paste comes
    // before any copy and must leave the drawing empty.
    vn::ui::SetHeadless(true);
    cad.Control().Selection().Paste("0", false); // before any copy: nothing
    EXPECT_EQ(cad.Control().Drawing().Model().entities.Count(), 0u);
    const std::string a = cad.Control().CREATEpoint({1, 1}, "P", 1);
    const std::string b = cad.Control().CREATEline({1, 1}, {2, 2}, "P", 1);
    Select({a, b});
    // Cutting removes both entities and keeps them in a named block. Pasting places that block as
    // one insert at the picked point, so two entities go out and one comes back.
    cad.Control().Selection().Copy(true); // cut
    EXPECT_EQ(At(a), nullptr);
    ASSERT_FALSE(cad.Control().Functions().ClipboardBlockName().empty());
    vn::ui::PickQueue::Instance().Set({{50, 60, 0}});
    cad.Control().Selection().Paste("PASTED", false);
    ASSERT_EQ(cad.Control().Drawing().Model().entities.Count(), 1u);
    auto* insert = cadengine::As<cadengine::InsertEntity>(cad.Control().Drawing().Model().entities.Item(0));
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(insert->insertion, (Point3{50, 60, 0}));
    EXPECT_EQ(insert->layer, "PASTED");
    vn::ui::SetHeadless(false);

    const std::string c = cad.Control().CREATEpoint({0, 0}, "P", 1);
    Select({c});
    // The drawing order is the order of the entity list. The new point was appended behind the
    // insert at position 1, and sending it to the back moves it to position 0, where it is drawn
    // first.
    cad.Control().Selection().ToBack(true);
    EXPECT_EQ(cad.Control().Drawing().Model().entities.Item(0)->HandleString(), c);
}

} // namespace
