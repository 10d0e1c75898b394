/*
 * Feeds small hand-worked shapes to the intersection, snapping and arc functions and compares the
 * results with points worked out on paper. Coordinates go through At, which shifts them to survey
 * size, so the expected points carry the same large offset and a loss of precision shows up as a
 * failure. The builders return finished entities as owning pointers to the base type, which lets
 * the case tables mix kinds freely. Tables run in a loop that passes the case name to each check,
 * so a failure says which row broke.
 */
#include "platform/cadengine/GeometryEdits.h"
#include "platform/cadengine/Utilities.h"

#include "SurveyCoordinates.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cadengine;
using namespace cadengine::testing;

namespace {

std::unique_ptr<Entity> Line(Point3 a, Point3 b) {
    auto e = std::make_unique<LineEntity>();
    e->start = a;
    e->end = b;
    return e;
}

// Each vertex pairs a point with the bulge of the segment that starts there. The bulge of the last
// vertex therefore matters only when the polyline is closed.
std::unique_ptr<Entity> Polyline(VertexList vertices, bool closed = false) {
    auto e = std::make_unique<PolylineEntity>();
    e->vertices = std::move(vertices);
    e->SetClosed(closed);
    return e;
}

std::unique_ptr<Entity> Circle(Point3 centre, double radius) {
    auto e = std::make_unique<CircleEntity>();
    e->centre = centre;
    e->radius = radius;
    return e;
}

// Takes degrees for readable cases and stores radians. The arc runs counter-clockwise from start
// to end, so 0 to 90 is the upper right quarter.
std::unique_ptr<Entity> Arc(Point3 centre, double radius, double startDegrees, double endDegrees) {
    auto e = std::make_unique<ArcEntity>();
    e->centre = centre;
    e->radius = radius;
    e->startAngle = startDegrees * kPi / 180;
    e->endAngle = endDegrees * kPi / 180;
    return e;
}

// Order counts as well as position, and heights are not compared. The size check has to come first
// because the loop indexes both lists; when it fails it leaves just this helper, so the caller's
// remaining cases still run.
void ExpectPoints(const std::vector<Point3>& actual, const std::vector<Point3>& expected, const char* name) {
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, kAccuracy) << name << " point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, kAccuracy) << name << " point " << i;
    }
}

} // namespace

TEST(Intersections, AwkwardCasesOfLinesArcsCirclesAndPolylines) {
    // A circle of radius 2 meets the line y = -1 where x squared is 4 - 1, hence x is plus or
    // minus the root of 3.
    const double s = std::sqrt(3.0);
    struct Case {
        const char* name;
        std::unique_ptr<Entity> first, second;
        int option;
        std::vector<Point3> expected;
    };
    // Results follow the direction of the first entity: the collinear overlap gives 4 before 10
    // although the second line runs from 12 down to 4. Overlapping lines yield the two ends of the
    // shared stretch, and a shared end or a tangent point is reported once. A bulge is the tangent
    // of a quarter of the arc's angle, so 1.0 means 180 degrees, and the half circle of radius 5
    // about (5, 0) reaches down to (5, -5).
    Case cases[] = {
        {"crossing", Line(At(0, 0), At(10, 10)), Line(At(0, 10), At(10, 0)), 0, {At(5, 5)}},
        {"parallel", Line(At(0, 0), At(10, 0)), Line(At(0, 1e-3), At(10, 1e-3)), 0, {}},
        {"parallel extended", Line(At(0, 0), At(10, 0)), Line(At(0, 1), At(10, 1)), kExtendBoth, {}},
        {"collinear overlap", Line(At(0, 0), At(10, 0)), Line(At(12, 0), At(4, 0)), 0, {At(4, 0), At(10, 0)}},
        {"collinear end to end", Line(At(0, 0), At(10, 0)), Line(At(10, 0), At(20, 0)), 0, {At(10, 0)}},
        {"short of each other", Line(At(0, 0), At(4, 0)), Line(At(5, -1), At(5, 1)), 0, {}},
        {"first extended", Line(At(0, 0), At(4, 0)), Line(At(5, -1), At(5, 1)), kExtendFirst, {At(5, 0)}},
        {"second extended is not enough",
         Line(At(0, 0), At(4, 0)),
         Line(At(5, -1), At(5, 1)),
         kExtendSecond,
         {}},
        {"exactly at a polyline vertex",
         Polyline({{At(0, 0), 0}, {At(5, 5), 0}, {At(10, 0), 0}}),
         Line(At(5, 0), At(5, 10)),
         0,
         {At(5, 5)}},
        {"tangent line and circle", Circle(At(0, 0), 5), Line(At(-10, 5), At(10, 5)), 0, {At(0, 5)}},
        {"line through circle", Line(At(-10, 0), At(10, 0)), Circle(At(0, 0), 5), 0, {At(-5, 0), At(5, 0)}},
        {"line missing circle", Line(At(-10, 5.001), At(10, 5.001)), Circle(At(0, 0), 5), 0, {}},
        {"arc misses where its circle meets", Arc(At(0, 0), 2, 0, 90), Line(At(-5, -1), At(5, -1)), 0, {}},
        {"arc extended round its circle",
         Arc(At(0, 0), 2, 0, 90),
         Line(At(-5, -1), At(5, -1)),
         kExtendFirst,
         {At(s, -1), At(-s, -1)}}, // ordered along the arc: the backward extension first
        {"touching circles", Circle(At(0, 0), 3), Circle(At(5, 0), 2), 0, {At(3, 0)}},
        {"crossing circles", Circle(At(0, 0), 5), Circle(At(8, 0), 5), 0, {At(4, 3), At(4, -3)}},
        {"bulged segment and line",
         Polyline({{At(0, 0), 1.0}, {At(10, 0), 0}}), // half circle below the chord, centre (5, 0)
         Line(At(5, -10), At(5, 10)),
         0,
         {At(5, -5)}},
    };
    for (auto& c : cases) ExpectPoints(IntersectEntities(*c.first, *c.second, c.option), c.expected, c.name);
}

TEST(Intersections, HeightsComeFromTheFirstEntity) {
    // The crossing lies at x = 4 of 10 along a line climbing from 10 to 20, which gives 14. Any
    // use of the second entity's height would pull the result towards 99.
    auto first = Polyline({{At(0, 0, 10), 0}, {At(10, 0, 20), 0}});
    auto second = Polyline({{At(4, -5, 99), 0}, {At(4, 5, 99), 0}});
    const auto points = IntersectEntities(*first, *second);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].z, 14.0, 1e-9);
    Point3 at;
    EXPECT_TRUE(SegmentIntersection(At(0, 0), At(2, 2), At(0, 2), At(2, 0), at));
    EXPECT_NEAR(at.x, E + 1, kAccuracy);
    EXPECT_FALSE(SegmentIntersection(At(0, 0), At(2, 0), At(1, 0), At(3, 0), at)); // overlap: no single point
}

TEST(Utilities, ThreePointCircleAnglesArcPointsAndSegmentLookup) {
    Point3 centre;
    double radius = 0;
    ASSERT_TRUE(CircleThroughThreePoints(At(5, 0), At(0, 5), At(-5, 0), centre, radius));
    EXPECT_NEAR(centre.x, E, kAccuracy);
    EXPECT_NEAR(centre.y, N, kAccuracy);
    EXPECT_NEAR(radius, 5, kAccuracy);
    // Three points in a line, or two that coincide, define no circle, so the function must report
    // failure instead of dividing by zero.
    EXPECT_FALSE(CircleThroughThreePoints(At(0, 0), At(1, 1), At(2, 2), centre, radius));
    EXPECT_FALSE(CircleThroughThreePoints(At(0, 0), At(0, 0), At(2, 2), centre, radius));

    struct AngleCase {
        Point3 p;
        double expected;
    };
    // Angles are expected from 0 up to a full turn: straight down is 3π/2, where a bare atan2
    // would give -π/2.
    for (const auto& c : {AngleCase{At(1, 0), 0}, AngleCase{At(0, 1), kPi / 2}, AngleCase{At(-1, 0), kPi},
                          AngleCase{At(0, -1), 3 * kPi / 2}})
        EXPECT_NEAR(AngleFromCentre(At(0, 0), c.p), c.expected, 1e-12);

    // Two divisions give three points, as both ends are included; the middle one is at 45 degrees,
    // 2 * cos 45 = √2. Equal start and end angles mean a full circle, where four divisions give
    // four points because the start is not repeated.
    const auto quarter = DivideArc(At(0, 0), 2, 0, kPi / 2, 2);
    ExpectPoints(quarter, {At(2, 0), At(std::sqrt(2.0), std::sqrt(2.0)), At(0, 2)}, "quarter");
    EXPECT_EQ(DivideArc(At(0, 0), 2, 1, 1, 4).size(), 4u); // whole circle

    PolylineEntity square;
    square.vertices = {{At(0, 0), 0}, {At(10, 0), 0}, {At(10, 10), 0}, {At(0, 10), 0}};
    square.SetClosed(true);
    struct SegmentCase {
        Point3 p;
        int expected;
    };
    // Segment i starts at vertex i, so 3 is the closing side. The first point is 0.0005 off side
    // 1, inside the tolerance of 0.001; the corner (10, 0) belongs to sides 0 and 1 and yields the
    // lower index; the centre touches no side and gives -1.
    for (const auto& c : {SegmentCase{At(10.0005, 5), 1}, SegmentCase{At(5, 10), 2}, SegmentCase{At(0, 5), 3},
                          SegmentCase{At(10, 0), 0}, SegmentCase{At(5, 5), -1}})
        EXPECT_EQ(SegmentIndexAt(square, c.p, 0.001), c.expected);
}

TEST(Utilities, ObjectSnapModes) {
    Document doc;
    doc.Add(Line(At(0, 0), At(10, 10)));
    doc.Add(Line(At(0, 10), At(10, 0)));
    struct Case {
        const char* name;
        Point3 pick;
        int modes;
        std::optional<Point3> expected;
    };
    // The two diagonals cross at their common midpoint (5, 5). The perpendicular from the
    // reference (4, 0) meets y = x at (2, 2), about 0.28 from the pick and so inside the aperture
    // of 1.0.
    const Case cases[] = {
        {"intersection", At(5.3, 4.8), kSnapIntersection, At(5, 5)},
        {"end", At(9.6, 9.9), kSnapEnd, At(10, 10)},
        {"middle", At(5.2, 5.4), kSnapMiddle, At(5, 5)},
        {"perpendicular from the reference", At(2.2, 1.8), kSnapPerpendicular, At(2, 2)},
        {"nothing in the aperture", At(20, 20), kSnapEnd | kSnapIntersection, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto snapped = ObjectSnap(doc, c.pick, At(4, 0), c.modes, 1.0);
        ASSERT_EQ(snapped.has_value(), c.expected.has_value()) << c.name;
        // The presence check above has already settled a case that expects no snap, and neither
        // optional may be dereferenced then.
        if (!snapped) continue;
        EXPECT_NEAR(snapped->x, c.expected->x, kAccuracy) << c.name;
        EXPECT_NEAR(snapped->y, c.expected->y, kAccuracy) << c.name;
    }
}

TEST(Utilities, TextOutlineFromTheCallersWidth) {
    TextEntity text;
    text.insertion = At(0, 0);
    text.height = 2;
    text.rotation = kPi / 2;
    text.horizontalJustify = kJustifyRight;
    text.verticalJustify = kJustifyMiddle;
    // Before turning, a right-justified text 8 wide and 2 high, centred vertically, spans x from
    // -8 to 0 and y from -1 to 1. A quarter turn maps (x, y) to (-y, x), so the corner (-8, -1)
    // lands on (1, -8) and the opposite corner (0, 1) on (-1, 0).
    const auto outline = text.OutlinePoints(8.0);
    // Turned a quarter: the text runs up, ending at the insertion, centred across it.
    ExpectPoints({outline[0], outline[2]}, {At(1, -8), At(-1, 0)}, "outline");
}
