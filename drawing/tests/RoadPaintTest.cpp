// Pattern line styles laid along a master polyline: continuous lines bending at
// the master's vertices, dashes repeat by repeat, start and end elements, the
// repeat fitted to the length, width formulas, texts once per repeat.
#include "DrawingFixture.h"

#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

namespace {

using cadengine::EntityKind;
using cadengine::PolylineEntity;

class RoadPaintTest : public vn::test::DrawingFixture {
protected:
    static PolylineEntity Pattern(const std::vector<std::array<double, 2>>& points) {
        PolylineEntity pl;
        for (const auto& p : points) pl.vertices.push_back({{p[0], p[1], 0}, 0.0});
        return pl;
    }
    // The polyline is really created because its handle is what the laid parts are recorded under;
    // the vertices are passed beside it as the path to follow.
    drawing::PaintMaster Master(const drawing::PointArray& vertices) {
        bool closed = false;
        return {cad.Control().CREATEpoly(vertices, "KERB", 1, "", closed, ""), vertices};
    }
    // Searches the drawing again at each call, so take a fresh list after parts are laid again or
    // deleted; pointers from an earlier call may then be stale.
    std::vector<PolylineEntity*> Paint() {
        std::vector<PolylineEntity*> found;
        for (cadengine::Entity* e : On("KERB-Fluff", EntityKind::Polyline))
            found.push_back(cadengine::As<PolylineEntity>(e));
        return found;
    }
    drawing::PaintTarget target{"DASH", "KERB-Fluff", 3};
    drawing::RoadPaint& paint = drawing.Paint();
};

// One pattern line spans the whole repeat (0 to 2), so its repeats join into a single polyline and
// the call returns 1 instead of one part per repeat.
TEST_F(RoadPaintTest, AContinuousEdgeLineBendsAtEachMasterVertex) {
    const auto master = Master({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    EXPECT_EQ(paint.ApplyRoadPaint(master, Pattern({{0, 0.5}, {2, 0.5}}), 2, target, 0, "", 0), 1);
    ASSERT_EQ(Paint().size(), 1u);
    const auto& v = Paint()[0]->vertices;
    EXPECT_NEAR(v.front().point.x, 0.001, 1e-9);
    EXPECT_NEAR(v.front().point.y, 0.5, 1e-9); // to the left of the direction of travel
    // The bend lies on the bisector of the left turn, 0.5 from the master's corner: (10 - 0.354,
    // 0.354). It is not the mitre point (9.5, 0.5), which would be 0.707 away.
    bool corner = false;
    for (const auto& vertex : v)
        corner = corner || (std::fabs(vertex.point.x - (10 - 0.5 / std::sqrt(2.0))) < 1e-6 &&
                            std::fabs(vertex.point.y - 0.5 / std::sqrt(2.0)) < 1e-6);
    EXPECT_TRUE(corner);
    EXPECT_NEAR(v.back().point.y, 10, 1e-6);
    // Recorded under the master with FLUFF as the second field.
    EXPECT_EQ(drawing.Depends().DependantsOf(master.handle).size(), 1u);
    EXPECT_EQ(grids.gridDepends.TextMatrix(0, 2), ",DASH,FLUFF,,"); // no width formula, no master row
}

// Five repeats of 2 fit in 10, with dashes starting at 0.501, 2.501 and so on to 8.501. A sixth
// repeat would begin at the very end of the line and adds nothing.
TEST_F(RoadPaintTest, DashesRepeatAlongTheLineAndTheRepeatAtTheEndIsNotLaid) {
    const auto master = Master({{0, 0, 0}, {10, 0, 0}});
    EXPECT_EQ(paint.ApplyRoadPaint(master, Pattern({{0.5, 0}, {1.5, 0}}), 2, target, 0, "", 0), 5);
    const auto dashes = Paint();
    ASSERT_EQ(dashes.size(), 5u);
    for (std::size_t i = 0; i < dashes.size(); ++i) {
        EXPECT_NEAR(dashes[i]->vertices.front().point.x, 0.501 + 2.0 * i, 1e-9);
        EXPECT_NEAR(dashes[i]->vertices.back().point.x, 1.501 + 2.0 * i, 1e-9);
    }
}

// A start element is laid once, at the first repeat. An end element is measured back from the
// line's end: pattern x equal to the repeat falls at 9.999. Fitting divides 10 by 3, keeps three
// whole repeats and stretches each to 3.3333, hence starts at 0.001, 3.3343 and 6.6677.
TEST_F(RoadPaintTest, StartAndEndElementsAndTheFittedRepeat) {
    struct Case {
        const char* name;
        std::vector<std::array<double, 2>> pattern;
        double repeat;
        int flags;
        std::vector<double> starts; // x of each polyline's first vertex
    } cases[] = {
        {"start dash", {{0.5, 0}, {1.5, 0}}, 2, drawing::StartElement, {0.501}},
        {"end tick at R", {{2, -1}, {2, 1}}, 2, drawing::EndElement, {9.999}},
        {"three repeats fill 10",
         {{0, 0}, {1, 0}},
         3,
         drawing::FitWholeRepeats,
         {0.001, 3.3343333, 6.6676667}},
    };
    for (const Case& c : cases) {
        // Clears the parts of the case before, which would otherwise be counted on the same layer.
        StartOver();
        const auto master = Master({{0, 0, 0}, {10, 0, 0}});
        paint.ApplyRoadPaint(master, Pattern(c.pattern), c.repeat, target, 0, "", c.flags);
        const auto made = Paint();
        ASSERT_EQ(made.size(), c.starts.size()) << c.name;
        for (std::size_t i = 0; i < made.size(); ++i)
            EXPECT_NEAR(made[i]->vertices.front().point.x, c.starts[i], 1e-6) << c.name;
    }
}

// A repeat of 0 gives no step to advance by along the master, so the call must return 0 and leave
// the layer empty.
TEST_F(RoadPaintTest, ARepeatOfNoLengthLaysNothing) {
    const auto master = Master({{0, 0, 0}, {10, 0, 0}});
    EXPECT_EQ(paint.ApplyRoadPaint(master, Pattern({{0, 0}, {0, 1}}), 0, target, 0, "", 0), 0);
    EXPECT_TRUE(Paint().empty());
}

TEST_F(RoadPaintTest, TheWidthFormulaInterpolatesBetweenSurveyPoints) {
    Kerb();
    Shot("1", "KERB", 0, 0, 0);
    Shot("2", "KERB", 10, 0, 0);
    Draw();
    // Written after the drawing is made: the formula reads W from the feature grid when it is
    // evaluated, with no rebuild between.
    grids.gridFeat.SetTextMatrix(FeatRow("1"), FieldOrder.FeatAttribute, "W:2");
    grids.gridFeat.SetTextMatrix(FeatRow("2"), FieldOrder.FeatAttribute, "W:4");
    const std::string line = HandleOf("KERB");
    // Chainage 0.001 is the start of the line, so 5.001 is half-way between the shots: 2 + (4 - 2)
    // * 5 / 10 = 3.
    EXPECT_NEAR(paint.CalcWidthAtChain(5.001, "$W$", line), 3, 1e-9);
    EXPECT_NEAR(paint.CalcWidthAtChain(0.001, "$W$", line), 2, 1e-9);
    // Laid at three times its pattern offset half-way along.
    paint.ApplyRoadPaint({line, {{0, 0, 0}, {10, 0, 0}}}, Pattern({{5.001, 1}, {5.002, 1}}), 20, target, 0,
                         "$W$", drawing::StartElement);
    ASSERT_EQ(Paint().size(), 1u);
    // The looser tolerance allows for the 0.001 start offset: W grows by 0.2 per unit, so that
    // shift alters the width by only 0.0002.
    EXPECT_NEAR(Paint()[0]->vertices.front().point.y, 3, 1e-3);
}

// Texts sit at 1, 6 and 11, without the 0.001 offset of the polylines. The third repeat runs from
// 10 to 15, past the end at 12, but its text still falls on the line; the next, at 16, would not.
TEST_F(RoadPaintTest, TextsArePlacedOncePerRepeat) {
    const auto master = Master({{0, 0, 0}, {12, 0, 0}});
    cadengine::TextEntity text;
    text.text = "BUS";
    text.insertion = {1, 0, 0};
    text.height = 0.5;
    EXPECT_EQ(paint.ApplyRoadText(master, text, 5, target), 3);
    std::vector<double> xs;
    for (cadengine::Entity* e : On("KERB-Fluff", EntityKind::Text))
        xs.push_back(cadengine::As<cadengine::TextEntity>(e)->insertion.x);
    ASSERT_EQ(xs.size(), 3u);
    EXPECT_NEAR(xs[0], 1, 1e-9);
    EXPECT_NEAR(xs[1], 6, 1e-9);
    EXPECT_NEAR(xs[2], 11, 1e-9);
}

// A pattern line style reaches the road paint through the control, whether
// the library's line row names it or the "LSTYLE" property lays it again; the
// parts go with their polyline.
TEST_F(RoadPaintTest, APatternStyleThroughTheControlLaysItsPartsOnTheFluffLayer) {
    const std::string folder = vn::App().UserSettings.strSymbolsFolder + "/../lstyles";
    std::filesystem::create_directories(folder);
    vn::App().UserSettings.strLStylesFolder = folder;
    cadengine::Document style; // a 1 m dash in every 2 m
    // The line on layer REPEATLENGTH sets the repeat by its length: 2 m here, so a 10 m kerb takes
    // five dashes.
    auto repeat = style.NewEntity<cadengine::LineEntity>();
    repeat->end = {2, 0, 0}, repeat->layer = "REPEATLENGTH";
    style.Add(std::move(repeat));
    auto dash = style.NewEntity<PolylineEntity>();
    *dash = Pattern({{0.5, 0}, {1.5, 0}});
    // Set after the assignment above, which overwrites the whole polyline, its layer included.
    dash->layer = "DASH";
    style.Add(std::move(dash));
    // The file name must match the style named in the library row below, and the file must exist
    // before the drawing is made.
    cadengine::SaveDrawing(style, folder + "/TICKS.VDF");
    const auto fluffRows = [&] {
        std::size_t n = 0;
        for (const std::string& row : DependsRows()) n += row.find(",FLUFF,") != std::string::npos;
        return n;
    };

    Visualised("KERB", "1", {"/|1|TICKS||||"});
    Shot("1", "KERB", 0, 0, 0);
    Shot("2", "KERB", 10, 0, 0);
    Draw(); // the generation applies the row's style
    const std::string line = HandleOf("KERB");
    // The kerb itself gets the invisible line type, so that only the laid dashes show.
    EXPECT_EQ(As<PolylineEntity>(line).lineType, cadengine::kInvisibleLineType);
    ASSERT_EQ(Paint().size(), 5u);
    EXPECT_NEAR(Paint()[0]->vertices.front().point.x, 0.501, 1e-9);
    EXPECT_EQ(fluffRows(), 5u);

    cad.Control().ChangeProperty(line, "LSTYLE", "", false); // laid again, the old parts gone
    // Ten polylines here would mean the old parts had been left under the new ones; the dependency
    // rows are counted for the same reason.
    EXPECT_EQ(Paint().size(), 5u);
    EXPECT_EQ(fluffRows(), 5u);
    cad.Control().ChangeProperty(line, "DEL", "", false);
    EXPECT_TRUE(Paint().empty());
    EXPECT_EQ(fluffRows(), 0u);
}

} // namespace
