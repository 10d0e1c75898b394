/*
 * Finds where polylines, outlines and lines cross in plan, and puts heights back on the polyline
 * results afterwards. TwoDPolyLineIntersect looks for real crossings first and turns to the
 * end-segment helpers only when there are none; NearestIntersection chooses from its result. The
 * outline tests work on bare point lists and need no document. The line search only reads the
 * document and returns a list, which MarkCrossings then draws, the one step here that adds
 * entities.
 */
#include "Intersections.h"

#include "core/QivChainage.h"
#include "platform/cadengine/GeometryEdits.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace cad {

using cadengine::As;
using cadengine::Entity;
using cadengine::LineEntity;
using cadengine::Point3;
using cadengine::PolylineEntity;

namespace {

constexpr double kEndTouch = 0.001;     // lines whose ends lie this close only meet (FindAllIntersects)
constexpr double kClosingGap = 0.002;   // an outline whose ends lie further apart gets its closing side
constexpr double kAheadAngle = 0.1;     // radians: an apparent intersection must lie ahead of both ends
constexpr double kCrossingRadius = 2.0; // the circle drawn round a crossing
const char* const kCrossingLayer = "INTERSECT";

// The copy belongs to the caller and never enters a document, so the original keeps its heights.
// Setting z to 0 puts both polylines on one level before they are intersected.
std::unique_ptr<PolylineEntity> PlanCopy(const PolylineEntity& p) {
    auto copy = std::make_unique<PolylineEntity>(p);
    for (cadengine::Vertex& v : copy->vertices) v.point.z = 0.0;
    return copy;
}

double HeightOn(const PolylineEntity& p, Point3 at) {
    return p.NearestPoint(at).z;
}

// An end segment pointing outward: inner vertex, then the end vertex.
struct EndSegment {
    Point3 inner, end;
};

// The end segments of a polyline: the first end, then the last end (a two-vertex
// polyline has both too: its one segment read each way).
std::vector<EndSegment> EndSegments(const PolylineEntity& p) {
    // Needs at least two vertices, or v[1] and v[size - 2] read outside the list;
    // TwoDPolyLineIntersect checks this before any helper gets here. For vertices A, B the result
    // is B to A, then A to B.
    const auto& v = p.vertices;
    return {{v[1].point, v[0].point}, {v[v.size() - 2].point, v.back().point}};
}

// The end of the segment extended along its line up to the target: the
// nearest crossing ahead of the end.
std::optional<Point3> ExtendedTo(const EndSegment& s, const PolylineEntity& target) {
    LineEntity line;
    // The line starts at the polyline's end and runs back to the inner vertex, both at z 0, so a
    // hit's own z is of no use and ExtendEndsTo reads the height from the target.
    line.start = {s.end.x, s.end.y, 0.0};
    line.end = {s.inner.x, s.inner.y, 0.0};
    std::optional<Point3> best;
    const Point3 out = s.end - s.inner;
    for (Point3 hit : cadengine::IntersectEntities(line, target, cadengine::kExtendFirst)) {
        const Point3 d = hit - s.end;
        // The sign of the dot product tells ahead from behind. With inner (0,0) and end (10,0), a
        // hit at (15,0) gives 5 * 10 = 50 and stays; one at (4,0) gives -6 * 10 = -60 and is
        // dropped. A hit exactly on the end gives 0 and is dropped too.
        if (d.x * out.x + d.y * out.y <= 0.0) continue; // behind the end
        if (!best || cadengine::PlanDistance(hit, s.end) < cadengine::PlanDistance(*best, s.end)) best = hit;
    }
    return best;
}

double Direction(Point3 from, Point3 to) {
    return std::atan2(to.y - from.y, to.x - from.x);
}

// The unbounded lines of two end segments meet ahead of both.
std::optional<Point3> ApparentMeeting(const EndSegment& a, const EndSegment& b) {
    const Point3 u = a.end - a.inner, v = b.end - b.inner;
    const double det = u.x * v.y - u.y * v.x;
    // A determinant of 0 means parallel segments or one of no plan length; returning here avoids
    // the division below.
    if (det == 0.0) return std::nullopt;
    // t counts lengths of segment a from its inner vertex. With a from (0,0) to (1,0) and b from
    // (3,-2) to (3,-1), det is 1 and t is 3, so the lines meet at (3,0).
    const double t = ((b.inner.x - a.inner.x) * v.y - (b.inner.y - a.inner.y) * v.x) / det;
    const Point3 x{a.inner.x + t * u.x, a.inner.y + t * u.y, 0.0};
    const bool aheadA = std::fabs(Direction(a.inner, x) - Direction(a.inner, a.end)) < kAheadAngle;
    const bool aheadB = std::fabs(Direction(b.inner, x) - Direction(b.inner, b.end)) < kAheadAngle;
    if (!aheadA || !aheadB) return std::nullopt;
    return x;
}

// The height at x continuing the grade of the end segment.
double GradeHeight(const EndSegment& s, Point3 x) {
    // With inner z 10, end z 12 and a run of 20 the grade is 0.1, so an x 30 from the inner vertex
    // gets 13. A segment without plan length counts as level. The distance to x has no sign, so x
    // must lie on the end's side of the inner vertex.
    const double run = cadengine::PlanDistance(s.inner, s.end);
    const double grade = run > 0.0 ? (s.end.z - s.inner.z) / run : 0.0;
    return s.inner.z + grade * cadengine::PlanDistance(s.inner, x);
}

// Appends to found without clearing it, at most one point for each end, so two calls can share one
// list.
void ExtendEndsTo(const PolylineEntity& from, const PolylineEntity& to, std::vector<Point3>& found) {
    for (const EndSegment& s : EndSegments(from))
        if (auto hit = ExtendedTo(s, to)) found.push_back({hit->x, hit->y, HeightOn(to, *hit)});
}

// Repeats the first point so that walking neighbouring pairs covers each side: four corners become
// five points and four sides. An outline that already ends where it starts is returned as it came,
// as is an empty or one-point list.
std::vector<Point3> Closed(std::vector<Point3> outline) {
    if (outline.size() > 1 && cadengine::PlanDistance(outline.front(), outline.back()) > kClosingGap)
        outline.push_back(outline.front());
    return outline;
}

// The area test takes the outline as a flat run of x, y, z and the count of points, not of
// numbers: four corners make twelve values and a count of 4. An empty points list gives true.
bool AllInside(const std::vector<Point3>& points, const std::vector<Point3>& outline) {
    std::vector<double> flat;
    for (Point3 p : outline) flat.insert(flat.end(), {p.x, p.y, p.z});
    for (Point3 p : points)
        if (!CurveFitting::isPtInVarArea({p.x, p.y, p.z}, flat, int32_t(outline.size()))) return false;
    return true;
}

bool EndsTouch(const LineEntity& a, const LineEntity& b) {
    for (Point3 p : {a.start, a.end})
        for (Point3 q : {b.start, b.end})
            if (cadengine::PlanDistance(p, q) <= kEndTouch) return true;
    return false;
}

bool VisibleLine(const cadengine::Document& doc, const Entity* e) {
    return As<LineEntity>(e) && e->visible && doc.IsShown(*e);
}

// The crossing of two lines, when they cross rather than meet end to end.
bool Crossing(const Entity* a, const Entity* b, Point3& at) {
    // Neither cast is checked, so both entities must have passed VisibleLine first, as the two
    // searches make sure.
    const auto* la = As<LineEntity>(a);
    const auto* lb = As<LineEntity>(b);
    return cadengine::SegmentIntersection(la->start, la->end, lb->start, lb->end, at) && !EndsTouch(*la, *lb);
}

} // namespace

std::vector<Point3> TwoDPolyLineIntersect(const PolylineEntity& poly1, const PolylineEntity& poly2,
                                          int intersectOption) {
    if (poly1.vertices.size() < 2 || poly2.vertices.size() < 2) return {};
    const auto c1 = PlanCopy(poly1);
    const auto c2 = PlanCopy(poly2);
    std::vector<Point3> found = cadengine::IntersectEntities(*c1, *c2);
    // The crossings come from flattened copies, so the height is read from the original poly1.
    for (Point3& p : found) p.z = HeightOn(poly1, p);
    if (!found.empty() || intersectOption == kIntersectNoExtension) return found;

    if (intersectOption & kIntersectExtendFirst) ExtendEndsTo(poly1, poly2, found);
    if (intersectOption & kIntersectExtendSecond) ExtendEndsTo(poly2, poly1, found);
    // Tried only when both kinds of extension were asked for and neither reached the other
    // polyline. Each end of poly1 is paired with each end of poly2.
    if (intersectOption == kIntersectExtendBoth && found.empty())
        for (const EndSegment& a : EndSegments(poly1))
            for (const EndSegment& b : EndSegments(poly2))
                if (auto x = ApparentMeeting(a, b)) found.push_back({x->x, x->y, GradeHeight(a, *x)});
    if (found.size() > 4) found.resize(4);
    return found;
}

bool NearestIntersection(const PolylineEntity& poly1, const PolylineEntity& poly2, Point3& closeTo) {
    // A real crossing rules out the extended ones, even where an extension would meet nearer to
    // closeTo.
    const std::vector<Point3> found = TwoDPolyLineIntersect(poly1, poly2, kIntersectExtendBoth);
    if (found.empty()) return false;
    auto nearer = [&](Point3 a, Point3 b) {
        return cadengine::PlanDistance(a, closeTo) < cadengine::PlanDistance(b, closeTo);
    };
    // closeTo is both the reference point and the result. It is overwritten only after the search
    // has finished comparing against it, and stays unchanged when nothing is found.
    closeTo = *std::min_element(found.begin(), found.end(), nearer);
    return true;
}

// The first crossing is the first in side order, outline 1's sides outermost, not the nearest.
// Without one, crossing and bearing are left as they were.
bool doPolysCross(const std::vector<Point3>& outline1, const std::vector<Point3>& outline2, Point3& crossing,
                  double& bearing) {
    const std::vector<Point3> a = Closed(outline1), b = Closed(outline2);
    for (size_t i = 0; i + 1 < a.size(); ++i)
        for (size_t j = 0; j + 1 < b.size(); ++j) {
            Point3 x;
            if (!cadengine::SegmentIntersection(a[i], a[i + 1], b[j], b[j + 1], x)) continue;
            if (!varobjIsBetween(x, a[i], a[i + 1]) || !varobjIsBetween(x, b[j], b[j + 1])) continue;
            crossing = x;
            // atan2 gets x before y, the reverse of Direction, which turns the angle into a
            // bearing: a side running due north gives 0, one running due east gives pi/2.
            bearing = cadengine::NormaliseAngle(std::atan2(b[j + 1].x - b[j].x, b[j + 1].y - b[j].y));
            return true;
        }
    return false;
}

bool isPolyTotallyContained(const std::vector<Point3>& outline1, const std::vector<Point3>& outline2,
                            int& which) {
    // This direction is tested first, so it decides which when both would hold. An empty outline1
    // counts as inside, with which = 2.
    if (AllInside(outline1, outline2)) {
        which = 2;
        return true;
    }
    if (AllInside(outline2, outline1)) {
        which = 1;
        return true;
    }
    return false;
}

// The boxes are apart only if one lies wholly left of, below, right of or above the other.
// {0,0,10,10} and {10,0,20,10} share an edge, and as 10 < 10 is false they overlap.
bool doBoxesOverlap(const double box1[4], const double box2[4]) {
    return !(box1[2] < box2[0] || box1[3] < box2[1] || box1[0] > box2[2] || box1[1] > box2[3]);
}

// The corners may come in either order, since p is out only when it lies beyond both on the same
// side. With a.x 5 and b.x 1, p.x 3 is within. z is not looked at.
bool varobjIsBetween(Point3 p, Point3 a, Point3 b) {
    return !((p.x < a.x && p.x < b.x) || (p.y < a.y && p.y < b.y) || (p.x > a.x && p.x > b.x) ||
             (p.y > a.y && p.y > b.y));
}

std::vector<LineCrossing> FindLineCrossings(const cadengine::Document& doc) {
    const cadengine::EntityList& entities = doc.Model().entities;
    std::vector<LineCrossing> crossings;
    for (const auto& held : entities) {
        Entity* a = held.get();
        if (!a || !VisibleLine(doc, a)) continue;
        const size_t orderA = entities.OrderKey(*a);
        for (Entity* b : doc.Candidates(a->IndexedBox())) {
            // The index can offer a pair from either line's side. Skipping candidates that come
            // earlier in the drawing order records it once, with the earlier line first.
            if (b == a || !VisibleLine(doc, b) || entities.OrderKey(*b) < orderA) continue;
            Point3 at;
            if (Crossing(a, b, at)) crossings.push_back({a, b, at});
        }
    }
    return crossings;
}

std::vector<LineCrossing> FindLineCrossingsAllPairs(const cadengine::Document& doc) {
    const cadengine::EntityList& entities = doc.Model().entities;
    std::vector<LineCrossing> crossings;
    for (size_t i = 0; i < entities.Count(); ++i) {
        Entity* a = entities.Item(i);
        if (!VisibleLine(doc, a)) continue;
        // Starting at i + 1 meets each pair once: 1000 entities make 499500 pairs.
        for (size_t j = i + 1; j < entities.Count(); ++j) {
            Entity* b = entities.Item(j);
            Point3 at;
            if (VisibleLine(doc, b) && Crossing(a, b, at)) crossings.push_back({a, b, at});
        }
    }
    return crossings;
}

// Adds to the same entity list the searches walk, so the crossings must be collected beforehand.
// Three crossings add six entities but return 3, and a second run adds a second set.
int MarkCrossings(cadengine::Document& doc, const std::vector<LineCrossing>& crossings) {
    doc.EnsureLayer(kCrossingLayer);
    for (const LineCrossing& c : crossings) {
        auto point = doc.NewEntity<cadengine::PointEntity>();
        point->position = c.at;
        point->layer = kCrossingLayer;
        doc.Add(std::move(point), &doc.Model().entities);
        auto circle = doc.NewEntity<cadengine::CircleEntity>();
        circle->centre = c.at;
        circle->radius = kCrossingRadius;
        doc.Add(std::move(circle), &doc.Model().entities);
    }
    return int(crossings.size());
}

} // namespace cad
