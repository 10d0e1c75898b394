/*
 * Turns lines, arcs, circles and polylines into chains of segments and finds where two chains
 * cross. Crossings are sought for each pair of segments: the predicates give raw hits on lines and
 * circles, and the fraction helpers turn these into positions on the segments, dropping those past
 * an end that may not be extended. Segment index plus fraction is the path parameter, which the
 * lookup and cutting methods take back. An arc's centre, radius and sweep are worked out from its
 * bulge whenever needed.
 */
#include "Paths.h"

#include <algorithm>
#include <cmath>

namespace cadengine {

// ---- segments -------------------------------------------------------------

Point3 PathSegment::PointAt(double t) const {
    if (!IsArc()) return a + (b - a) * t;
    const BulgeArc arc = Arc();
    const double angle = arc.startAngle + arc.sweep * t;
    return {arc.centre.x + arc.radius * std::cos(angle), arc.centre.y + arc.radius * std::sin(angle),
            a.z + (b.z - a.z) * t};
}

double PathSegment::Length() const {
    if (!IsArc()) return PlanDistance(a, b);
    const BulgeArc arc = Arc();
    return arc.radius * std::fabs(arc.sweep);
}

Point3 PathSegment::DirectionAt(double t) const {
    if (!IsArc()) {
        const double length = PlanDistance(a, b);
        // Coincident ends have no direction, so the x axis is returned instead of dividing by
        // zero. A bulged segment with coincident ends also comes here.
        return length == 0.0 ? Point3{1, 0, 0} : Point3{(b.x - a.x) / length, (b.y - a.y) / length, 0};
    }
    const BulgeArc arc = Arc();
    const double angle = arc.startAngle + arc.sweep * t;
    // The plain derivative runs anticlockwise, so a clockwise arc flips it: at angle 0 the tangent
    // is (0, 1) for a positive sweep and (0, -1) for a negative one.
    const double sense = arc.sweep > 0 ? 1.0 : -1.0;
    return {-std::sin(angle) * sense, std::cos(angle) * sense, 0};
}

namespace {} // namespace

double PathSegment::NearestFraction(Point3 p) const {
    const PathSegment& s = *this;
    if (!s.IsArc()) {
        const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
        const double len2 = dx * dx + dy * dy;
        return len2 == 0.0 ? 0.0 : std::clamp(((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / len2, 0.0, 1.0);
    }
    const BulgeArc arc = s.Arc();
    const double angle = std::atan2(p.y - arc.centre.y, p.x - arc.centre.x);
    // Angle travelled from the start in the arc's own direction, so both senses compare with the
    // same positive span.
    const double along =
        arc.sweep > 0 ? NormaliseAngle(angle - arc.startAngle) : NormaliseAngle(arc.startAngle - angle);
    const double span = std::fabs(arc.sweep);
    if (along <= span) return along / span;
    return PlanDistance(p, s.a) <= PlanDistance(p, s.b) ? 0.0 : 1.0;
}

namespace {

// Fraction of a point on a segment's circle, allowing the extensions asked for;
// nullopt when the point lies off the allowed part.
std::optional<double> ArcFraction(const PathSegment& s, Point3 p, bool back, bool forward, double tol) {
    const BulgeArc arc = s.Arc();
    const double angle = std::atan2(p.y - arc.centre.y, p.x - arc.centre.x);
    const double along =
        arc.sweep > 0 ? NormaliseAngle(angle - arc.startAngle) : NormaliseAngle(arc.startAngle - angle);
    const double span = std::fabs(arc.sweep);
    const double slack = tol / arc.radius;
    if (along <= span + slack) return std::min(along / span, 1.0);
    // Must come before the extension cases: with only forward allowed, a point a hair before the
    // start would otherwise count as nearly a full turn, about 4 instead of 0 on a quarter circle.
    if (along >= 2.0 * kPi - slack) return 0.0; // just before the start: the start itself
    // The rest of the circle can be reached from both ends, and the shorter way wins when both may
    // extend. On an anticlockwise quarter arc from angle 0, a point at 270 degrees is 180 past the
    // end but 90 before the start, giving -1; with forward alone it gives 3.
    const double excessForward = along - span, excessBack = 2.0 * kPi - along;
    if (forward && (!back || excessForward <= excessBack)) return along / span;
    if (back) return (along - 2.0 * kPi) / span;
    return std::nullopt;
}

// Snaps t to the segment within the tolerance, and keeps it beyond an end only if that end may
// extend. The length must not be zero; the intersection routines return no hits for lines that
// short.
std::optional<double> LineFraction(double t, double length, bool back, bool forward, double tol) {
    const double slack = tol / length;
    if (t >= -slack && t <= 1.0 + slack) return std::clamp(t, 0.0, 1.0);
    if ((t < 0 && back) || (t > 1 && forward)) return t;
    return std::nullopt;
}

struct SegmentExtension {
    bool back = false;
    bool forward = false;
};

// Only the outer ends of an open path extend; a path of one segment can have both flags set.
SegmentExtension ExtensionOf(const Path& path, size_t i, PathExtension extend) {
    if (path.closed) return {};
    return {extend.start && i == 0, extend.end && i + 1 == path.segments.size()};
}

void SegmentHits(const PathSegment& s1, SegmentExtension e1, const PathSegment& s2, SegmentExtension e2,
                 double tol, std::vector<std::pair<double, double>>& out) {
    const bool arc1 = s1.IsArc(), arc2 = s2.IsArc();
    if (!arc1 && !arc2) {
        // The intersection takes one flag per line, so extending either end lets hits through at
        // both; LineFraction then drops those past the end not asked for.
        const LineHit hit =
            IntersectLines(s1.a, s1.b, s2.a, s2.b, e1.back || e1.forward, e2.back || e2.forward, tol);
        for (int k = 0; k < hit.count; ++k) {
            auto t = LineFraction(hit.t[k], PlanDistance(s1.a, s1.b), e1.back, e1.forward, tol);
            auto u = LineFraction(hit.u[k], PlanDistance(s2.a, s2.b), e2.back, e2.forward, tol);
            if (t && u) out.push_back({*t, *u});
        }
        return;
    }
    if (arc1 && arc2) {
        const BulgeArc c1 = s1.Arc(), c2 = s2.Arc();
        const CircleHit hit = IntersectCircles(c1.centre, c1.radius, c2.centre, c2.radius, tol);
        for (int k = 0; k < hit.count; ++k) {
            auto t = ArcFraction(s1, hit.points[k], e1.back, e1.forward, tol);
            auto u = ArcFraction(s2, hit.points[k], e2.back, e2.forward, tol);
            if (t && u) out.push_back({*t, *u});
        }
        return;
    }
    // One line, one arc: work from the line's side and swap back.
    const bool lineFirst = !arc1;
    const PathSegment& line = lineFirst ? s1 : s2;
    const PathSegment& arcSegment = lineFirst ? s2 : s1;
    const SegmentExtension lineExt = lineFirst ? e1 : e2, arcExt = lineFirst ? e2 : e1;
    const BulgeArc arc = arcSegment.Arc();
    // The line counts as endless and the circle as whole here; the fractions below cut both to
    // their allowed parts.
    const CircleHit hit = IntersectLineCircle(line.a, line.b, arc.centre, arc.radius, tol);
    for (int k = 0; k < hit.count; ++k) {
        auto t = LineFraction(hit.t[k], PlanDistance(line.a, line.b), lineExt.back, lineExt.forward, tol);
        auto u = ArcFraction(arcSegment, hit.points[k], arcExt.back, arcExt.forward, tol);
        if (t && u) out.push_back(lineFirst ? std::make_pair(*t, *u) : std::make_pair(*u, *t));
    }
}

} // namespace

// ---- paths ----------------------------------------------------------------

Point3 Path::PointAt(double param) const {
    if (segments.empty()) return {};
    const double n = End();
    // Adding n before the second fmod brings negative parameters into range: with four segments,
    // -0.5 becomes 3.5 and 4 becomes 0.
    if (closed) param = std::fmod(std::fmod(param, n) + n, n);
    const size_t i = static_cast<size_t>(std::clamp(std::floor(param), 0.0, n - 1));
    return segments[i].PointAt(param - static_cast<double>(i));
}

double Path::ParamOf(Point3 p) const {
    double best = 0.0, bestDistance = Box::kInf;
    for (size_t i = 0; i < segments.size(); ++i) {
        const double t = segments[i].NearestFraction(p);
        const double d = PlanDistance(p, segments[i].PointAt(t));
        // The strict comparison keeps the earliest of equally near points; an empty path gives 0.
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<double>(i) + t;
        }
    }
    return best;
}

VertexList Path::Part(double from, double to) const {
    VertexList vertices;
    if (segments.empty() || to <= from) return vertices;
    const size_t n = segments.size();
    double at = from;
    while (at < to - 1e-12) {
        // The allowance makes a parameter that rounding left just below a whole number count as
        // that vertex, so no sliver of the previous segment is added.
        const double index = std::floor(at + 1e-12);
        const double next = std::min(to, index + 1.0);
        const PathSegment& s = segments[static_cast<size_t>(index) % n];
        const double t0 = at - index, t1 = next - index;
        if (t1 - t0 > 1e-12) {
            // A bulge is the tangent of a quarter of the sweep and does not scale in proportion:
            // half of a half circle (bulge 1) gets tan(pi/8), about 0.414.
            const double bulge = s.IsArc() ? std::tan(s.Arc().sweep * (t1 - t0) / 4.0) : 0.0;
            vertices.push_back({s.PointAt(t0), bulge});
        }
        at = next;
    }
    vertices.push_back({PointAt(to), 0.0});
    return vertices;
}

Path PathOfVertices(const VertexList& vertices, bool closed) {
    Path path;
    // Two vertices never make a closed path here, even with bulges; they give one open segment and
    // the second bulge is ignored.
    path.closed = closed && vertices.size() > 2;
    const size_t count = vertices.size() < 2 ? 0 : (path.closed ? vertices.size() : vertices.size() - 1);
    for (size_t i = 0; i < count; ++i) {
        const Vertex& a = vertices[i];
        const Vertex& b = vertices[(i + 1) % vertices.size()];
        path.segments.push_back({a.point, b.point, a.bulge});
    }
    return path;
}

std::optional<Path> PathOf(const Entity& e) {
    if (const auto* line = As<LineEntity>(&e))
        return PathOfVertices({{line->start, 0}, {line->end, 0}}, false);
    if (const auto* polyline = As<PolylineEntity>(&e))
        return PathOfVertices(polyline->vertices, polyline->IsClosed());
    if (const auto* arc = As<ArcEntity>(&e)) {
        return PathOfVertices({{arc->StartPoint(), std::tan(arc->Sweep() / 4.0)}, {arc->EndPoint(), 0}},
                              false);
    }
    if (const auto* circle = As<CircleEntity>(&e)) { // two half circles, anticlockwise from angle 0
        const Point3 east{circle->centre.x + circle->radius, circle->centre.y, circle->centre.z};
        const Point3 west{circle->centre.x - circle->radius, circle->centre.y, circle->centre.z};
        // Bulge 1 is a sweep of pi. The second half is added by hand because PathOfVertices does
        // not close two vertices. Angle 90 degrees is then parameter 0.5, and 270 is 1.5.
        Path path = PathOfVertices({{east, 1.0}, {west, 1.0}}, false);
        path.segments.push_back({west, east, 1.0});
        path.closed = true;
        return path;
    }
    return std::nullopt;
}

std::vector<PathHit> IntersectPaths(const Path& p1, const Path& p2, PathExtension extend1,
                                    PathExtension extend2, double tol) {
    std::vector<PathHit> hits;
    std::vector<std::pair<double, double>> local;
    for (size_t i = 0; i < p1.segments.size(); ++i)
        for (size_t j = 0; j < p2.segments.size(); ++j) {
            local.clear();
            SegmentHits(p1.segments[i], ExtensionOf(p1, i, extend1), p2.segments[j],
                        ExtensionOf(p2, j, extend2), tol, local);
            for (auto [t, u] : local) {
                PathHit hit;
                hit.param1 = static_cast<double>(i) + t;
                hit.param2 = static_cast<double>(j) + u;
                hit.point = p1.segments[i].PointAt(t);
                hits.push_back(hit);
            }
        }
    // Sorting before the duplicates go means the smallest first parameter survives: a crossing at
    // the start of a closed path is kept as 0, not End().
    std::sort(hits.begin(), hits.end(),
              [](const PathHit& a, const PathHit& b) { return a.param1 < b.param1; });
    std::vector<PathHit> unique;
    for (const auto& hit : hits) {
        const bool seen = std::any_of(unique.begin(), unique.end(), [&](const PathHit& u) {
            return SamePlanPoint(u.point, hit.point, tol);
        });
        if (!seen) unique.push_back(hit);
    }
    return unique;
}

} // namespace cadengine
