#include "ConstructionGeometry.h"

#include "platform/cadengine/Entities.h"
#include "platform/cadengine/Entity.h"

#include <cmath>
#include <limits>

namespace cad {

namespace {

using cadengine::Point3;

// Parallel below this sine of the angle between the lines.
constexpr double kParallel = 1e-12;

using cadengine::PlanDistance;

// With closeRing, a closed polyline's first vertex again at the end, so that its
// closing side counts as one of its segments.
std::vector<Point3> Vertices(const cadengine::Entity& e, bool closeRing = false) {
    if (const auto* line = cadengine::As<cadengine::LineEntity>(&e)) return {line->start, line->end};
    std::vector<Point3> points;
    if (const auto* pl = cadengine::As<cadengine::PolylineEntity>(&e)) {
        for (const auto& v : pl->vertices) points.push_back(v.point);
        if (closeRing && pl->IsClosed() && points.size() > 2) points.push_back(points.front());
    }
    return points;
}

} // namespace

std::optional<Segment> SegmentNear(const cadengine::Entity& e, Point3 pick) {
    const std::vector<Point3> points = Vertices(e, true);
    std::optional<Segment> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (size_t i = 1; i < points.size(); ++i) {
        const Segment s{points[i - 1], points[i]};
        if (const double d = cadengine::PlanDistanceToSegment(pick, s.a, s.b); d < bestDistance)
            bestDistance = d, best = s;
    }
    return best;
}

std::optional<Point3> LineIntersection(const Segment& s, const Segment& t) {
    const double rx = s.b.x - s.a.x, ry = s.b.y - s.a.y, qx = t.b.x - t.a.x, qy = t.b.y - t.a.y;
    const double cross = rx * qy - ry * qx;
    const double scale = std::hypot(rx, ry) * std::hypot(qx, qy);
    if (scale == 0 || std::fabs(cross) <= kParallel * scale) return std::nullopt;
    const double u = ((t.a.x - s.a.x) * qy - (t.a.y - s.a.y) * qx) / cross;
    const Point3 p{s.a.x + u * rx, s.a.y + u * ry, 0};
    return Point3{p.x, p.y, PlanDistance(p, s.a) < PlanDistance(p, s.b) ? s.a.z : s.b.z};
}

std::optional<Point3> ExtendedEnd(const cadengine::Entity& e, Point3 pick, double distance) {
    const std::vector<Point3> points = Vertices(e);
    if (points.size() < 2) return std::nullopt;
    const bool atStart = PlanDistance(pick, points.front()) < PlanDistance(pick, points.back());
    const Point3 end = atStart ? points.front() : points.back();
    const Point3 before = atStart ? points[1] : points[points.size() - 2];
    const double length = PlanDistance(end, before);
    if (length == 0) return std::nullopt;
    return Point3{end.x + (end.x - before.x) / length * distance,
                  end.y + (end.y - before.y) / length * distance, end.z};
}

} // namespace cad
