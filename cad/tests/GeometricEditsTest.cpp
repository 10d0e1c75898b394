// Geometric edits and intersections on a drawing document: extend in plan
// keeping heights, trim against the selection, closing and levelling
// polylines, the extension construction, the contour join, the damage outline,
// parallels, plan intersections with and without extension, crossing lines
// through the spatial index, and the outline tests.
#include "cad/GeometricEdits.h"
#include "cad/Intersections.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cad;
using cadengine::As;
using cadengine::Document;
using cadengine::Point3;
using cadengine::PolylineEntity;

namespace {

PolylineEntity* AddPolyline(Document& doc, std::vector<Point3> points, const std::string& layer = "0",
                            bool closed = false) {
    auto p = std::make_unique<PolylineEntity>();
    for (Point3 q : points) p->vertices.push_back({q, 0.0});
    p->layer = layer;
    p->SetClosed(closed);
    return doc.Add(std::move(p));
}

cadengine::LineEntity* AddLine(Document& doc, Point3 a, Point3 b) {
    auto l = std::make_unique<cadengine::LineEntity>();
    l->start = a, l->end = b;
    return doc.Add(std::move(l));
}

size_t Count(const Document& doc) {
    return doc.Model().entities.Count();
}

void ExpectNear(Point3 got, Point3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-9) << what;
    EXPECT_NEAR(got.y, want.y, 1e-9) << what;
    EXPECT_NEAR(got.z, want.z, 1e-9) << what;
}

} // namespace

TEST(ExtendInPlan, TheExtendedEndKeepsItsHeightAndNoFlatCopyIsLeft) {
    Document doc;
    PolylineEntity* p = AddPolyline(doc, {{0, 0, 10}, {10, 0, 12}});
    auto* boundary = AddLine(doc, {15, -5, 3}, {15, 5, 3});
    cadengine::SelectionSet& click = doc.SelectionSets().Add("Click");

    EXPECT_EQ(ExtendPolylineInPlan(doc, &click, {9, 0, 0}, 0.5), 0) << "no boundary selected";
    EXPECT_EQ(Count(doc), 2u);
    ExpectNear(p->vertices.back().point, {10, 0, 12}, "unchanged without a boundary");

    click.Add(boundary);
    EXPECT_NE(ExtendPolylineInPlan(doc, &click, {9, 0, 0}, 0.5), 0);
    ExpectNear(p->vertices.front().point, {0, 0, 10}, "the far end");
    ExpectNear(p->vertices.back().point, {15, 0, 12}, "the extended end keeps 12");
    EXPECT_EQ(Count(doc), 2u) << "no flattened copy stays in the drawing";
}

TEST(TrimAgainstSelection, AnEmptySelectionTrimsNothingAndAPickCutsThePickedSide) {
    Document doc;
    auto* line = AddLine(doc, {0, 0, 0}, {10, 0, 0});
    auto* edge = AddLine(doc, {5, -5, 0}, {5, 5, 0});
    cadengine::SelectionSet& click = doc.SelectionSets().Add("Click");
    EXPECT_EQ(TrimEntity(doc, &click, {8, 0, 0}, 0.5), 0);
    EXPECT_EQ(line->end, (Point3{10, 0, 0}));
    click.Add(edge);
    EXPECT_NE(TrimEntity(doc, &click, {8, 0, 0}, 0.5), 0);
    ExpectNear(line->end, {5, 0, 0}, "the picked side is cut away");
}

TEST(PolyFiller, ClosesNearlyClosedPolylinesAndLevelsBLayers) {
    struct Case {
        const char* what;
        std::vector<Point3> points;
        const char* layer;
        bool closed;
        double z;
    } cases[] = {
        {"ends 0.005 apart close", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0.005, 0, 0}}, "A", true, 0.0},
        {"ends 0.02 apart stay open", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0.02, 0, 0}}, "A", false, 0.0},
        {"layer B0123 gives 1.23", {{0, 0, 5}, {10, 0, 5}}, "B0123", false, 1.23},
        {"layer B gives 0", {{0, 0, 5}, {10, 0, 5}}, "B", false, 0.0},
        {"layer BX12 keeps its heights", {{0, 0, 5}, {10, 0, 5}}, "BX12", false, 5.0},
        {"layer b0123 (lower case) keeps its heights", {{0, 0, 5}, {10, 0, 5}}, "b0123", false, 5.0},
    };
    for (const Case& c : cases) {
        Document doc;
        PolylineEntity* p = AddPolyline(doc, c.points, c.layer);
        PolyFiller(doc);
        EXPECT_EQ(p->IsClosed(), c.closed) << c.what;
        EXPECT_EQ(p->fillStyle, c.closed ? 1 : 0) << c.what;
        for (const auto& v : p->vertices) EXPECT_NEAR(v.point.z, c.z, 1e-12) << c.what;
    }
}

TEST(ExtendConstruction, TheNearerEndExtendedAndThePolylineLeftAlone) {
    Document doc;
    PolylineEntity* p = AddPolyline(doc, {{0, 0, 0}, {10, 0, 0}});
    Point3 near{9, 1, 0};
    ASSERT_TRUE(ExtendConstruction(p, 5, near));
    ExpectNear(near, {15, 0, 0}, "near 10,0");
    Point3 nearStart{1, 1, 0};
    ASSERT_TRUE(ExtendConstruction(p, 5, nearStart));
    ExpectNear(nearStart, {-5, 0, 0}, "near 0,0");
    ExpectNear(p->vertices.back().point, {10, 0, 0}, "the polyline is unchanged");
    Point3 untouched{1, 2, 3};
    EXPECT_FALSE(ExtendConstruction(AddLine(doc, {0, 0, 0}, {1, 1, 0}), 5, untouched));
    ExpectNear(untouched, {1, 2, 3}, "a line gives nothing");
}

TEST(JoinAllTouchingLines, ChainsJoinWhereEndsAgreeToThreeDecimals) {
    Document doc;
    const char* layer = "$DTM-CONTOUR-MAJ";
    AddPolyline(doc, {{0, 0, 5}, {10, 0, 5}}, layer);       // A-B
    AddPolyline(doc, {{20, 0, 5}, {10, 0.0004, 5}}, layer); // C-B (B within 0.0005)
    AddPolyline(doc, {{20, 0, 5}, {30, 0, 5}}, layer);      // C-D
    AddPolyline(doc, {{30, 0, 5.001}, {40, 0, 5}}, layer);  // z differs in the third decimal
    AddPolyline(doc, {{100, 0, 5}, {110, 0, 5}}, "OTHER");  // not a contour layer
    EXPECT_EQ(JoinAllTouchingLines(doc, nullptr), 1);
    std::vector<const PolylineEntity*> contours;
    for (const auto& e : doc.Model().entities)
        if (auto* p = As<PolylineEntity>(e.get()); p && p->layer == layer) contours.push_back(p);
    ASSERT_EQ(contours.size(), 2u);
    size_t longest = 0;
    for (auto* p : contours) longest = std::max(longest, p->vertices.size());
    EXPECT_EQ(longest, 4u) << "A-B, C-B and C-D make one polyline of four vertices";
    EXPECT_EQ(Count(doc), 3u);
}

TEST(JoinAllTouchingLines, WithASelectionOnlyItsMembersJoin) {
    Document doc;
    const char* layer = "$DTM-CONTOUR-MIN";
    auto* a = AddPolyline(doc, {{0, 0, 5}, {10, 0, 5}}, layer);
    AddPolyline(doc, {{10, 0, 5}, {20, 0, 5}}, layer); // not selected
    auto* c = AddPolyline(doc, {{20, 0, 5}, {30, 0, 5}}, layer);
    auto* d = AddPolyline(doc, {{30, 0, 5}, {40, 0, 5}}, layer);
    cadengine::SelectionSet& click = doc.SelectionSets().Add("Click");
    for (auto* p : {a, c, d}) click.Add(p);
    EXPECT_EQ(JoinAllTouchingLines(doc, &click), 1) << "c and d join; a stays alone";
    EXPECT_EQ(Count(doc), 3u);
    EXPECT_NE(doc.FindByHandle(a->GetHandle()), nullptr);
}

TEST(Damage, PartsOfExplodedInsertsLoseThePointsInsideTheOutline) {
    Document doc;
    cadengine::Block& block = doc.Tables().AddBlock("HOUSE", {0, 0, 0});
    auto inside = std::make_unique<cadengine::LineEntity>();
    inside->start = {0, 0, 0}, inside->end = {1, 1, 0};
    doc.Add(std::move(inside), &block.entities);
    auto outside = std::make_unique<PolylineEntity>();
    outside->vertices = {{{1, 1, 0}, 0}, {{5, 1, 0}, 0}, {{5, 5, 0}, 0}};
    doc.Add(std::move(outside), &block.entities);
    auto insert = std::make_unique<cadengine::InsertEntity>();
    insert->blockName = "HOUSE";
    auto* placed = doc.Add(std::move(insert));
    cadengine::SelectionSet& click = doc.SelectionSets().Add("Click");
    EXPECT_FALSE(Damage(doc, click)) << "no outline";
    click.Add(placed);
    click.Add(AddPolyline(doc, {{-1, -1, 0}, {2, -1, 0}, {2, 2, 0}, {-1, 2, 0}}, "0", true));
    ASSERT_TRUE(Damage(doc, click));
    std::vector<const PolylineEntity*> polylines;
    size_t lines = 0;
    for (const auto& e : doc.Model().entities) {
        lines += As<cadengine::LineEntity>(e.get()) != nullptr;
        if (auto* p = As<PolylineEntity>(e.get()); p && !p->IsClosed()) polylines.push_back(p);
    }
    EXPECT_EQ(lines, 0u) << "the line inside went whole";
    ASSERT_EQ(polylines.size(), 1u);
    EXPECT_EQ(polylines[0]->vertices.size(), 2u) << "the vertex 1,1 inside was removed";
}

TEST(Offsets, UniformOffsetsOfOpenAndClosedStrings) {
    Document doc;
    PolylineEntity* north = AddPolyline(doc, {{0, 0, 0}, {0, 10, 0}});
    EXPECT_FALSE(OffsetPolylineCopy(doc, *north, "0"));
    ASSERT_TRUE(OffsetPolylineCopy(doc, *north, "2.5"));
    ExpectNear(north->vertices.front().point, {2.5, 0, 0}, "2.5 to the east");

    PolylineEntity* square = AddPolyline(doc, {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}}, "0", true);
    ASSERT_TRUE(OffsetPolylineCopy(doc, *square, "1"));
    EXPECT_TRUE(square->IsClosed());
    ASSERT_EQ(square->vertices.size(), 4u) << "no repeated last vertex";
    ExpectNear(square->vertices.front().point, {1, 1, 0}, "the closing corner");
}

TEST(Offsets, ASignedParallelGoesEastOrWestOfTheFirstVertex) {
    Document doc;
    PolylineEntity* north = AddPolyline(doc, {{0, 0, 0}, {0, 10, 0}});
    PolylineEntity* west = AddParallel(doc, *north, -3);
    ASSERT_NE(west, nullptr);
    EXPECT_NEAR(west->vertices.front().point.x, -3, 1e-9);
    EXPECT_NEAR(AddParallel(doc, *north, 3)->vertices.front().point.x, 3, 1e-9);
}

TEST(PlanIntersections, CrossingExtendedAndApparentMeetings) {
    Document doc;
    PolylineEntity* rising = AddPolyline(doc, {{0, 0, 0}, {10, 10, 10}});
    PolylineEntity* across = AddPolyline(doc, {{0, 10, 50}, {10, 0, 50}});
    auto crossing = TwoDPolyLineIntersect(*rising, *across, kIntersectNoExtension);
    ASSERT_EQ(crossing.size(), 1u);
    ExpectNear(crossing[0], {5, 5, 5}, "the height of the first polyline");

    PolylineEntity* shortOne = AddPolyline(doc, {{0, 0, 0}, {4, 0, 0}});
    PolylineEntity* wall = AddPolyline(doc, {{10, -5, 7}, {10, 5, 7}});
    EXPECT_TRUE(TwoDPolyLineIntersect(*shortOne, *wall, kIntersectNoExtension).empty());
    auto extended = TwoDPolyLineIntersect(*shortOne, *wall, kIntersectExtendFirst);
    ASSERT_EQ(extended.size(), 1u);
    ExpectNear(extended[0], {10, 0, 7}, "the height of the second polyline");
    EXPECT_TRUE(TwoDPolyLineIntersect(*shortOne, *wall, kIntersectExtendSecond).empty());

    PolylineEntity* east = AddPolyline(doc, {{0, 0, 0}, {4, 0, 4}});
    PolylineEntity* north = AddPolyline(doc, {{10, -10, 0}, {10, -4, 0}});
    auto apparent = TwoDPolyLineIntersect(*east, *north, kIntersectExtendBoth);
    ASSERT_EQ(apparent.size(), 1u);
    ExpectNear(apparent[0], {10, 0, 10}, "the first's grade continued");
    // The lines of the end segments meet at -3,0: behind the bent polyline's east end.
    PolylineEntity* bent = AddPolyline(doc, {{0, 5, 0}, {0, 0, 0}, {4, 0, 0}});
    PolylineEntity* west = AddPolyline(doc, {{-3, -10, 0}, {-3, -4, 0}});
    EXPECT_TRUE(TwoDPolyLineIntersect(*bent, *west, kIntersectExtendBoth).empty());
}

TEST(PlanIntersections, TheNearestOfTwoCrossingsIsChosen) {
    Document doc;
    PolylineEntity* zigzag = AddPolyline(doc, {{0, -5, 0}, {5, 5, 0}, {10, -5, 0}});
    PolylineEntity* flat = AddPolyline(doc, {{-10, 0, 0}, {20, 0, 0}});
    Point3 near{9, 0, 0};
    ASSERT_TRUE(NearestIntersection(*zigzag, *flat, near));
    ExpectNear(near, {7.5, 0, 0}, "the crossing nearer 9,0");
}

TEST(LineCrossings, AnXCountsOnceAndLinesMeetingEndToEndDoNot) {
    Document doc;
    AddLine(doc, {0, 0, 0}, {10, 10, 0});
    AddLine(doc, {0, 10, 0}, {10, 0, 0});
    AddLine(doc, {10, 10, 0}, {20, 10, 0}); // meets the first at its end
    const auto crossings = FindLineCrossings(doc);
    ASSERT_EQ(crossings.size(), 1u);
    ExpectNear(crossings[0].at, {5, 5, 0}, "the crossing");
    EXPECT_EQ(FindLineCrossingsAllPairs(doc).size(), 1u);
    EXPECT_EQ(MarkCrossings(doc, crossings), 1);
    size_t points = 0, circles = 0;
    for (const auto& e : doc.Model().entities) {
        if (auto* p = As<cadengine::PointEntity>(e.get()); p && p->layer == "INTERSECT") ++points;
        if (auto* c = As<cadengine::CircleEntity>(e.get()); c && c->radius == 2.0) ++circles;
    }
    EXPECT_EQ(points, 1u);
    EXPECT_EQ(circles, 1u);
}

TEST(OutlineTests, BoxesOutlinesAndContainment) {
    const double a[4] = {0, 0, 1, 1}, touching[4] = {1, 0, 2, 1}, apart[4] = {1.01, 0, 2, 1};
    EXPECT_TRUE(doBoxesOverlap(a, touching));
    EXPECT_FALSE(doBoxesOverlap(a, apart));
    // Squares whose last points do not repeat their first: only the closing side
    // of the first (10,0 back to 0,0) meets the second.
    const std::vector<Point3> s1{{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}};
    const std::vector<Point3> s4{{5, -5, 0}, {5, 5, 0}, {6, 5, 0}, {6, -5, 0}};
    Point3 x;
    double bearing = 1;
    ASSERT_TRUE(doPolysCross(s1, s4, x, bearing));
    EXPECT_NEAR(x.x, 5, 1e-9);
    EXPECT_NEAR(x.y, 0, 1e-9);
    EXPECT_NEAR(bearing, 0, 1e-9) << "the crossed side runs north";
    const std::vector<Point3> far{{20, 20, 0}, {20, 30, 0}, {30, 30, 0}};
    EXPECT_FALSE(doPolysCross(s1, far, x, bearing));
    const std::vector<Point3> inner{{2, 2, 0}, {2, 3, 0}, {3, 3, 0}};
    int which = 0;
    EXPECT_TRUE(isPolyTotallyContained(inner, s1, which));
    EXPECT_EQ(which, 2);
    EXPECT_TRUE(isPolyTotallyContained(s1, inner, which));
    EXPECT_EQ(which, 1);
    EXPECT_FALSE(isPolyTotallyContained(s1, s4, which));
}
