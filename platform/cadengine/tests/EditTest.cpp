/*
 * Edits small drawings and compares what is left with coordinates worked out by hand. The fixture
 * puts entities into its own document, and an edit then either changes that document and returns a
 * result code, or returns new points or polylines for the test to measure. Trim, extend and join
 * work on entities in the document, while the two offset functions take plain point or vertex
 * lists and leave the document out of it. Positions are compared in plan, so heights have checks
 * of their own where they matter.
 */
#include "platform/cadengine/GeometryEdits.h"

#include "SurveyCoordinates.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cadengine;
using namespace cadengine::testing;

namespace {

// Compares x and y but not z, so a test that cares about height has to check it separately, as the
// polyline extension does.
void ExpectEditedAt(Point3 actual, Point3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kAccuracy) << what;
    EXPECT_NEAR(actual.y, expected.y, kAccuracy) << what;
}

// Googletest builds a new fixture for each test, so entities and undo steps never carry over from
// one test to the next. The helpers hand ownership to the document and return a plain pointer for
// the test to use.
struct EditFixture : ::testing::Test {
    Document doc;
    LineEntity* Line(Point3 a, Point3 b) {
        auto e = std::make_unique<LineEntity>();
        e->start = a;
        e->end = b;
        return doc.Add(std::move(e));
    }
    // Each vertex pairs a point with the bulge of the segment that leaves it; 0 is a straight
    // segment and 1.0 a half circle.
    PolylineEntity* Polyline(VertexList vertices, bool closed = false) {
        auto e = std::make_unique<PolylineEntity>();
        e->vertices = std::move(vertices);
        e->SetClosed(closed);
        return doc.Add(std::move(e));
    }
};

// The smallest plan distance from the points of an offset to the source path.
double ClosestApproach(const VertexList& offset, const Path& source) {
    PolylineEntity sampled;
    sampled.vertices = offset;
    // Starting from infinity lets the first sample set the value; an offset with no samples would
    // return infinity.
    double closest = Box::kInf;
    for (Point3 p : sampled.SampledPoints(0.01))
        closest = std::min(closest, PlanDistance(p, source.PointAt(source.ParamOf(p))));
    return closest;
}

} // namespace

TEST_F(EditFixture, TrimWhereTheCuttingEdgeCrossesTwice) {
    // The edge zig-zags across the line at x = 3 and x = 7.
    PolylineEntity* edge = Polyline({{At(3, -5), 0}, {At(3, 5), 0}, {At(7, 5), 0}, {At(7, -5), 0}});
    struct Case {
        const char* name;
        double pickX;
        int result;
        std::vector<std::pair<double, double>> pieces; // x of start and end of each remaining line
    };
    const Case cases[] = {
        {"middle cut out", 5, kTrimSplit, {{0, 3}, {7, 10}}},
        {"first end cut off", 1, kTrimShortened, {{3, 10}}},
        {"last end cut off", 9, kTrimShortened, {{0, 7}}},
    };
    for (const auto& c : cases) {
        LineEntity* line = Line(At(0, 0), At(10, 0));
        // Read afresh for each case, with the edge and the new line already counted, so it is also
        // the index at which a split appends its second piece.
        const size_t before = doc.Model().entities.Count();
        // The pick says which part to remove. At x = 5 it lies between the crossings at 3 and 7,
        // so 0 to 3 and 7 to 10 remain. It sits 0.1 off the line, so a pick need not be exact.
        EXPECT_EQ(Trim(doc, *edge, *line, At(c.pickX, 0.1)), c.result) << c.name;
        // The first piece reuses the line itself, so two pieces add one entity and a single piece
        // adds none. Stopping here on a mismatch keeps the lookup below within range.
        ASSERT_EQ(doc.Model().entities.Count(), before + c.pieces.size() - 1) << c.name;
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            auto* piece = As<LineEntity>(i == 0 ? line : doc.Model().entities.Item(before));
            ExpectEditedAt(piece->start, At(c.pieces[i].first, 0), c.name);
            ExpectEditedAt(piece->end, At(c.pieces[i].second, 0), c.name);
        }
        // One undo has to take back the whole trim, including the entity that a split added.
        doc.Undo();
        EXPECT_EQ(doc.Model().entities.Count(), before) << c.name;
        // Removes the line so that the next case starts with the edge alone.
        doc.Delete(line);
    }
    LineEntity* apart = Line(At(0, 20), At(10, 20));
    EXPECT_EQ(Trim(doc, *edge, *apart, At(5, 20)), kTrimNothing);
    ExpectEditedAt(apart->end, At(10, 20), "untouched");
}

TEST_F(EditFixture, TrimACircleLeavesAnArcAndAClosedPolylineOpens) {
    auto circle = std::make_unique<CircleEntity>();
    circle->centre = At(0, 0);
    circle->radius = 5;
    circle->layer = "RINGS";
    Entity* ring = doc.Add(std::move(circle));
    // The handle is taken before the trim because the circle is replaced by an arc, a different
    // kind of entity, and its pointer must not be used afterwards.
    const Handle ringHandle = ring->GetHandle();
    LineEntity* cutter = Line(At(-10, 3), At(10, 3));
    EXPECT_EQ(Trim(doc, *cutter, *ring, At(0, 5)), kTrimShortened); // the top cap goes
    EXPECT_EQ(doc.FindByHandle(ringHandle), nullptr);
    auto* arc = As<ArcEntity>(doc.Model().entities.Item(doc.Model().entities.Count() - 1));
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->layer, "RINGS");
    // With radius 5 the line y = 3 meets the circle at x = -4 and 4. Arcs run anticlockwise, so
    // the part left under the cut starts on the left and ends on the right.
    ExpectEditedAt(arc->StartPoint(), At(-4, 3), "arc start");
    ExpectEditedAt(arc->EndPoint(), At(4, 3), "arc end");
    // Seen from the centre, the removed cap spans atan2(4, 3) on either side of the vertical,
    // about 106.3 degrees in all, which leaves about 253.7.
    EXPECT_NEAR(arc->Sweep(), 2 * kPi - 2 * std::atan2(4, 3), 1e-9);

    PolylineEntity* square = Polyline({{At(-2, -2), 0}, {At(2, -2), 0}, {At(2, 4), 0}, {At(-2, 4), 0}},
                                      true); // crosses y = 3 twice
    EXPECT_EQ(Trim(doc, *cutter, *square, At(0, 4)), kTrimShortened);
    // Unlike the circle, the polyline stays the same entity: it loses its closed flag and its
    // vertices now run from one cut to the other.
    EXPECT_FALSE(square->IsClosed());
    ExpectEditedAt(square->vertices.front().point, At(-2, 3), "opened start");
    ExpectEditedAt(square->vertices.back().point, At(2, 3), "opened end");
    // Down the left side from y = 3 to -2 is 5, along the bottom 4, and up the right side to y = 3
    // another 5.
    EXPECT_NEAR(square->Length(), 4 + 5 + 5, 1e-9);
}

TEST_F(EditFixture, ExtendToTheEdgeOrReportThatItNeverMeetsIt) {
    LineEntity* wall = Line(At(10, -5), At(10, 5));
    LineEntity* shortWall = Line(At(-3, 1), At(-3, 5)); // beside the line's path
    LineEntity* line = Line(At(0, 0), At(5, 0));
    // The pick at x = 4 is nearer the end at 5 than the start at 0, so the end is the one that
    // moves.
    EXPECT_EQ(Extend(doc, *wall, *line, At(4, 0)), kExtendDone);
    ExpectEditedAt(line->end, At(10, 0), "extended end");
    // Extended backwards the line stays on y = 0, while this wall only spans y = 1 to 5. The edge
    // is not lengthened to make them meet.
    EXPECT_EQ(Extend(doc, *shortWall, *line, At(1, 0)), kExtendNothing);
    ExpectEditedAt(line->start, At(0, 0), "start unchanged");
    EXPECT_EQ(Extend(doc, *wall, *line, At(9, 0)), kExtendNothing); // already there: nothing ahead

    PolylineEntity* road = Polyline({{At(0, 0, 10), 0}, {At(2, 0, 12), 0}});
    EXPECT_EQ(Extend(doc, *wall, *road, At(2, 0)), kExtendDone);
    ExpectEditedAt(road->vertices.back().point, At(10, 0), "polyline end");
    // The segment climbs 2 over a run of 2, so carrying it on from x = 0, z = 10 to x = 10 gives z
    // = 20.
    EXPECT_NEAR(road->vertices.back().point.z, 20, 1e-9); // the end segment's grade continues

    auto arc = std::make_unique<ArcEntity>();
    arc->centre = At(0, 20);
    arc->radius = 10;
    arc->startAngle = 0;
    arc->endAngle = kPi / 2;
    ArcEntity* bend = doc.Add(std::move(arc));
    LineEntity* post = Line(At(-5, 20), At(-5, 40));
    EXPECT_EQ(Extend(doc, *post, *bend, At(0, 30)), kExtendDone);
    // The arc grows along its own circle until x = -5, where the cosine is -0.5 and the angle 120
    // degrees. The circle's other crossing, at 240 degrees, lies below the foot of the post.
    ExpectEditedAt(bend->EndPoint(), At(-5, 20 + 10 * std::sin(kPi * 2 / 3)), "arc end");
    ExpectEditedAt(bend->StartPoint(), At(10, 20), "arc start kept");
}

TEST_F(EditFixture, OffsetPointListVertexForVertex) {
    const std::vector<Point3> north{At(0, 0, 5), At(0, 10, 6)};
    // The point at x = 1 lies east of the northward line, so a positive distance moves the points
    // towards it. Each point keeps its own height.
    auto east = OffsetPointList(north, 2.5, At(1, 5));
    ExpectEditedAt(east[0], At(2.5, 0), "east start");
    ExpectEditedAt(east[1], At(2.5, 10), "east end");
    EXPECT_EQ(east[1].z, 6);
    auto west = OffsetPointList(north, -2.5, At(1, 5)); // the sign passes through
    ExpectEditedAt(west[0], At(-2.5, 0), "west");

    const std::vector<Point3> corner{At(0, 0), At(10, 0), At(10, 10)};
    auto inside = OffsetPointList(corner, 1, At(5, 1));
    ASSERT_EQ(inside.size(), 3u);
    // The offset sides y = 1 and x = 9 meet at (9, 1), so a corner stays one point and the result
    // matches the input index for index.
    ExpectEditedAt(inside[1], At(9, 1), "mitred corner");

    // A repeated point (a string that repeats its corner, or a closed one whose
    // last point already repeats its first) is offset like the point it repeats.
    const std::vector<Point3> repeated{At(0, 0), At(0, 0), At(10, 0), At(10, 0), At(10, 10), At(10, 10)};
    // The gap between two equal points has no direction, so both copies take theirs from the real
    // segments around them. The corner is mitred to (11, -1) twice, and the ends move square to
    // their own segment.
    const Point3 expected[] = {At(0, -1), At(0, -1), At(11, -1), At(11, -1), At(11, 10), At(11, 10)};
    const auto outside = OffsetPointList(repeated, 1, At(5, -1));
    ASSERT_EQ(outside.size(), std::size(expected));
    for (size_t i = 0; i < outside.size(); ++i)
        ExpectEditedAt(outside[i], expected[i], "repeated point " + std::to_string(i));
}

TEST_F(EditFixture, OffsetPolylineKeepsArcsRoundsOuterCornersAndCutsLoops) {
    const double turn = 179.0 * kPi / 180.0;
    // The second leg turns back 179 degrees and ends only about 0.17 above the start of the first,
    // far less than the offset distance of 1.
    const Point3 back = At(10 + 10 * std::cos(turn), 10 * std::sin(turn));
    struct Case {
        const char* name;
        VertexList source;
        bool closed;
        Point3 side;
        size_t pieces;
        double length; // of the first piece; < 0: not checked
    };
    // Outer corners are rounded with radius 1, so a turn adds its angle in radians to the length:
    // four right angles around the square give 40 + 2 pi. Inside, the square shrinks to 8 by 8,
    // giving 32. The half circle of radius 5 becomes radius 4 or 6. Between legs closer together
    // than the offset nothing survives, so no pieces are expected.
    const Case cases[] = {
        {"arc segment towards its centre", {{At(0, 0), 1.0}, {At(10, 0), 0}}, false, At(5, -1), 1, 4 * kPi},
        {"arc segment away from its centre", {{At(0, 0), 1.0}, {At(10, 0), 0}}, false, At(5, -9), 1, 6 * kPi},
        {"179 degree turn, outside",
         {{At(0, 0), 0}, {At(10, 0), 0}, {back, 0}},
         false,
         At(5, -5),
         1,
         20 + kPi * 179 / 180},
        {"179 degree turn, inside", {{At(0, 0), 0}, {At(10, 0), 0}, {back, 0}}, false, At(5, 0.05), 0, -1},
        {"hairpin", {{At(0, 0), 0}, {At(10, 0), 0}, {At(0, 0), 0}}, false, At(5, 1), 1, 20 + kPi},
        {"U-turn, outside",
         {{At(0, 0), 0}, {At(10, 0), 0}, {At(10, 0.5), 0}, {At(0, 0.5), 0}},
         false,
         At(5, -5),
         1,
         20.5 + kPi},
        {"U-turn narrower than the offset, inside",
         {{At(0, 0), 0}, {At(10, 0), 0}, {At(10, 0.5), 0}, {At(0, 0.5), 0}},
         false,
         At(5, 0.25),
         0,
         -1},
        {"closed square, outside",
         {{At(0, 0), 0}, {At(10, 0), 0}, {At(10, 10), 0}, {At(0, 10), 0}},
         true,
         At(5, -5),
         1,
         40 + 2 * kPi},
        {"closed square, inside",
         {{At(0, 0), 0}, {At(10, 0), 0}, {At(10, 10), 0}, {At(0, 10), 0}},
         true,
         At(5, 5),
         1,
         32},
    };
    for (const auto& c : cases) {
        const auto pieces = OffsetPolyline(c.source, c.closed, 1.0, c.side);
        ASSERT_EQ(pieces.size(), c.pieces) << c.name;
        const Path source = PathOfVertices(c.source, c.closed);
        // A loop that was not cut away would come closer to the source than the offset distance,
        // even where the piece count and length looked right.
        for (const auto& piece : pieces) EXPECT_GT(ClosestApproach(piece, source), 1.0 - 1e-6) << c.name;
        // The cases that expect no pieces have a negative length, so this also keeps pieces[0]
        // from being read out of an empty list.
        if (c.length < 0) continue;
        PolylineEntity result;
        result.vertices = pieces[0];
        EXPECT_NEAR(result.Length(), c.length, 1e-6) << c.name;
    }
}

TEST_F(EditFixture, JoinPiecesInAnyDirectionWithinTheTolerance) {
    // A-B, C-B and C-D, with ends that meet to within 5e-7; E-F stays apart.
    PolylineEntity* ab = Polyline({{At(0, 0), 0}, {At(10, 0), 0}});
    // Drawn from C to B, so it has to be reversed to follow A-B; its end misses B by 5e-7.
    PolylineEntity* cb = Polyline({{At(10, 10), 0}, {At(10, 0.0000005), 0}});
    LineEntity* cd = Line(At(10.0000005, 10), At(0, 10));
    // Starts 0.001 from D, well beyond the gaps of 5e-7 that are joined, so it comes back as a
    // chain of its own.
    PolylineEntity* ef = Polyline({{At(0, 10.001), 0}, {At(0, 20), 0}});
    const auto joined = JoinPolylines(doc, {ab, cb, cd, ef});
    ASSERT_EQ(joined.size(), 2u);
    const auto& chain = joined[0]->vertices;
    // Three pieces bring six end points; each of the two joints merges a pair, which leaves four.
    ASSERT_EQ(chain.size(), 4u);
    const Point3 expected[] = {At(0, 0), At(10, 0), At(10, 10), At(0, 10)};
    for (size_t i = 0; i < 4; ++i)
        ExpectEditedAt(chain[i].point, expected[i], "joined vertex " + std::to_string(i));
    EXPECT_EQ(joined[1]->vertices.size(), 2u);
    EXPECT_NE(doc.FindByHandle(ab->GetHandle()), nullptr); // the caller erases the pieces
}
